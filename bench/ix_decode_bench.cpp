// Decoding one findFirstSords answer: a page of 50 hits of a mask with 50 index lines, every line with a
// value, each hit with its access entries, laid out as the server sends it (every object a multi-reference
// element under the Body, members the program does not read included).
#include <benchmark/benchmark.h>

#include <string>

#include "ix/decode.h"
#include "ix/soap_reader.h"

namespace {

constexpr int kHits = 50;
constexpr int kLines = 50;
constexpr int kAclItems = 4;

std::string Page() {
  std::string refs, sords;
  int id = 0;
  auto next = [&] { return "id" + std::to_string(++id); };
  for (int h = 0; h < kHits; ++h) {
    const std::string sordId = next();
    sords += "<item href=\"#" + sordId + "\"/>";
    std::string keys, acls;
    for (int l = 0; l < kLines; ++l) {
      const std::string keyId = next();
      keys += "<item href=\"#" + keyId + "\"/>";
      refs += "<multiRef id=\"" + keyId +
              "\" soapenc:root=\"0\" xsi:type=\"ns2:ObjKey\">"
              "<changedMembers xsi:type=\"xsd:long\">0</changedMembers>"
              "<data xsi:type=\"ns2:ArrayOfstring\" soapenc:arrayType=\"xsd:string[1]\"><item>Wert " +
              std::to_string(h) + "/" + std::to_string(l) +
              " Lindqvist &amp; Söhne GmbH</item></data>"
              "<id xsi:type=\"xsd:int\">" +
              std::to_string(l) + "</id><name xsi:type=\"xsd:string\">F" + std::to_string(l) +
              "</name><objId xsi:type=\"xsd:int\">" + std::to_string(1000 + h) + "</objId></multiRef>";
    }
    for (int a = 0; a < kAclItems; ++a) {
      const std::string aclId = next();
      acls += "<item href=\"#" + aclId + "\"/>";
      refs += "<multiRef id=\"" + aclId +
              "\" soapenc:root=\"0\" xsi:type=\"ns2:AclItem\">"
              "<changedMembers xsi:type=\"xsd:long\">0</changedMembers><access xsi:type=\"xsd:int\">4097</access>"
              "<id xsi:type=\"xsd:int\">" +
              std::to_string(900 + a) +
              "</id><name xsi:type=\"xsd:string\">Gruppe</name>"
              "<type xsi:type=\"xsd:int\">47</type></multiRef>";
    }
    refs += "<multiRef id=\"" + sordId +
            "\" soapenc:root=\"0\" xsi:type=\"ns2:Sord\">"
            "<changedMembers xsi:type=\"xsd:long\">0</changedMembers><IDateIso "
            "xsi:type=\"xsd:string\">20080115120000</IDateIso>"
            "<XDateIso xsi:type=\"xsd:string\">20080118093000</XDateIso>"
            "<aclItems xsi:type=\"ns2:ArrayOfAclItem\" soapenc:arrayType=\"ns2:AclItem[" +
            std::to_string(kAclItems) + "]\">" + acls +
            "</aclItems><guid xsi:type=\"xsd:string\">(E1A2B3C4-0000-0000-0000-" + std::to_string(h) +
            ")</guid><id xsi:type=\"xsd:int\">" + std::to_string(1000 + h) +
            "</id><mask xsi:type=\"xsd:int\">30</mask>"
            "<name xsi:type=\"xsd:string\">Vollerfassung " +
            std::to_string(h) +
            "</name>"
            "<objKeys xsi:type=\"ns2:ArrayOfObjKey\" soapenc:arrayType=\"ns2:ObjKey[" +
            std::to_string(kLines) + "]\">" + keys +
            "</objKeys><ownerName xsi:type=\"xsd:string\">Administrator</ownerName></multiRef>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:ns1=\"http://ix.demo.invalid/wsdl/IndexServer\" "
         "xmlns:ns2=\"http://ix.demo.invalid/types/IndexServer\"><soapenv:Body>"
         "<ns1:findFirstSordsResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<result href=\"#id0\"/></ns1:findFirstSordsResponse>"
         "<multiRef id=\"id0\" soapenc:root=\"0\" xsi:type=\"ns2:FindResult\"><changedMembers xsi:type=\"xsd:long\">0"
         "</changedMembers><moreResults xsi:type=\"xsd:boolean\">true</moreResults>"
         "<searchId xsi:type=\"xsd:string\">(S-1)</searchId><sords xsi:type=\"ns2:ArrayOfSord\" "
         "soapenc:arrayType=\"ns2:Sord[" +
         std::to_string(kHits) + "]\">" + sords + "</sords></multiRef>" + refs + "</soapenv:Body></soapenv:Envelope>";
}

void BM_DecodeFindResultPage(benchmark::State& state) {
  const std::string body = Page();
  size_t hits = 0;
  for (auto _ : state) {
    const ix::FindResult result = ix::DecodeFindResult(ix::ReadSoapResponse(body, "findFirstSords"));
    hits = result.sords.size();
    benchmark::DoNotOptimize(result);
  }
  if (hits != kHits || body.empty()) state.SkipWithError("the page did not decode to 50 hits");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["page_bytes"] = static_cast<double>(body.size());
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_DecodeFindResultPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
