#pragma once
// Reads the answer to one SOAP 1.1 RPC/encoded call: Fault, multi-reference resolution, xsi:type under every
// XML Schema namespace version. The answer is kept as a WireValue tree; unknown members stay in it and the
// typed decoding simply does not look at them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ix/types.h"
#include "ix/wire_shape.h"

namespace ix {

// Bounds against hostile answers. The shape of the document (depth, elements, attributes per element) is
// checked before it is read; the values and bytes count as they are decoded, each time a reference leads
// to a value again, so answers whose references fan out stay bounded too.
struct SoapReadLimits {
  int maxDepth = 128;  // nesting, href hops included
  std::size_t maxElements = 1'000'000;
  std::size_t maxAttributes = 100;    // per element
  std::size_t maxValues = 200'000;    // elements and text nodes decoded; a page of 50 hits with 50 index
                                      // values each is about 35,000
  std::size_t maxBytes = 128u << 20;  // names, types and text copied into the decoded values
};

// The result accessor of the answer to `operation`; nullopt when the response element holds none (void
// operations). Throws IxError with the fault string for a SOAP Fault, and with a German description for an
// answer that is not XML, not SOAP, carries a DTD, or cannot be decoded.
std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation,
                                          const SoapReadLimits& limits = {});
// The same with only the members of `kept` in the result (the result accessor itself has that shape).
std::optional<WireValue> ReadSoapResponse(std::string_view body, std::string_view operation, const WireShape& kept,
                                          const SoapReadLimits& limits = {});

// True when `body` is a SOAP envelope whose Body holds a Fault; its message in `message`.
bool ReadSoapFault(std::string_view body, std::string& message);

}  // namespace ix
