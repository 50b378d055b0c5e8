// Which interface an address selects, and the JSON interface's base address.
#include <gtest/gtest.h>

#include "ix/wire_format.h"

namespace {

TEST(WireFormat, AnAddressWhosePathEndsInRestIsTheJsonInterface) {
  struct Case {
    const char* address;
    ix::WireFormat format;
    const char* base;  // for Json
  };
  using ix::WireFormat;
  const Case cases[] = {
      {"http://server:9090/ix-Archive/rest", WireFormat::Json, "http://server:9090/ix-Archive/rest/"},
      {"http://server:9090/ix-Archive/rest/", WireFormat::Json, "http://server:9090/ix-Archive/rest/"},
      {"https://server/ix-Archive/REST", WireFormat::Json, "https://server/ix-Archive/REST/"},
      {"http://server:9090/ix-Archive/Rest/?x=1", WireFormat::Json, "http://server:9090/ix-Archive/Rest/"},
      {"http://server:9090/ix-Archive/rest#top", WireFormat::Json, "http://server:9090/ix-Archive/rest/"},
      {"http://server/rest", WireFormat::Json, "http://server/rest/"},
      {"http://server:9090/ix-Archive", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive/", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive/ix?wsdl", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive/rest/ix", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive/myrest", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive/rest//", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive?/rest", WireFormat::Soap, ""},
      {"http://server:9090/ix-Archive#/rest", WireFormat::Soap, ""},
      {"http://rest", WireFormat::Soap, ""},
      {"http://rest/", WireFormat::Soap, ""},
      {"", WireFormat::Soap, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ix::WireFormatOf(c.address), c.format);
    // The base is compared only for the Json rows; the "" in the Soap rows is a filler that says
    // nothing about JsonBaseOf.
    if (c.format == WireFormat::Json) {
      EXPECT_EQ(ix::JsonBaseOf(c.address), c.base);
    }
  }
}

}  // namespace
