// Reading the Index server's WSDL, which every login fetches anew: the demo server's document (written by
// bench/write-demo-wsdl at build time) and a generated one of about 1.4 MB shaped like a production
// server's (many operations and types, the service at the end). Figures in MB/s and time per read.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ix/types.h"
#include "ix/wsdl.h"

namespace {

constexpr const char* kService = "IndexServer";
constexpr const char* kPort = "IXServicePortIFPort";
constexpr const char* kEndpoint = "http://127.0.0.1:8080/ix";
constexpr const char* kServiceNs = "http://ix.bench.invalid/wsdl/IndexServer";
constexpr const char* kTypesNs = "http://ix.bench.invalid/types/IndexServer";

constexpr int kOperations = 640;
constexpr int kTypes = 760;

std::string DemoWsdl() {
  std::ifstream in(VISTREL_DEMO_WSDL, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TypeName(int i) { return i == kTypes / 2 ? "ClientInfo" : "BenchType" + std::to_string(i); }

std::string TypeRef(int i) {
  switch (i % 5) {
    case 0:
      return "xsd:string";
    case 1:
      return "xsd:int";
    case 2:
      return "ns2:" + TypeName(i * 7 % kTypes);
    case 3:
      return "ns2:ArrayOf" + TypeName(i * 11 % kTypes);
    default:
      return "xsd:long";
  }
}

// Operations with 1 to 6 parameters, types with 6 to 17 members and an array type each, laid out as a
// JAX-RPC server writes its WSDL.
std::string LargeWsdl() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
      "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:tns=\"" +
      std::string(kServiceNs) + "\" xmlns:ns2=\"" + kTypesNs + "\" name=\"IndexServer\" targetNamespace=\"" +
      kServiceNs + "\">\n<types>\n<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" + kTypesNs +
      "\">\n<import namespace=\"http://schemas.xmlsoap.org/soap/encoding/\"/>\n";
  for (int t = 0; t < kTypes; ++t) {
    const std::string name = TypeName(t);
    out += "<complexType name=\"ArrayOf" + name +
           "\">\n  <complexContent>\n    <restriction base=\"soapenc:Array\">\n      <attribute "
           "ref=\"soapenc:arrayType\" wsdl:arrayType=\"ns2:" +
           name + "[]\"/>\n    </restriction>\n  </complexContent>\n</complexType>\n";
    out += "<complexType name=\"" + name + "\">\n  <sequence>\n";
    for (int m = 0; m < 6 + t % 12; ++m)
      out +=
          "    <element name=\"member" + std::to_string(m) + "\" type=\"" + TypeRef(t + m) + "\" nillable=\"true\"/>\n";
    out += "  </sequence>\n</complexType>\n";
  }
  out += "</schema>\n</types>\n";

  const std::string body = "encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" use=\"encoded\" namespace=\"" +
                           std::string(kServiceNs) + "\"";
  std::string portType = "<portType name=\"IXServicePortIF\">\n";
  std::string binding =
      "<binding name=\"IXServicePortIFBinding\" type=\"tns:IXServicePortIF\">\n"
      "<soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\" style=\"rpc\"/>\n";
  for (int o = 0; o < kOperations; ++o) {
    const std::string op = o == 0 ? "login" : "benchOperation" + std::to_string(o);
    out += "<message name=\"IXServicePortIF_" + op + "\">\n";
    std::string order;
    for (int p = 0; p < 1 + o % 6; ++p) {
      const std::string part = "param_" + std::to_string(p + 1);
      out += "  <part name=\"" + part + "\" type=\"" + TypeRef(o + p) + "\"/>\n";
      order += (p ? " " : "") + part;
    }
    out += "</message>\n<message name=\"IXServicePortIF_" + op + "Response\">\n  <part name=\"result\" type=\"" +
           TypeRef(o + 3) + "\"/>\n</message>\n";
    portType += "<operation name=\"" + op + "\" parameterOrder=\"" + order +
                "\">\n  <input message=\"tns:IXServicePortIF_" + op + "\"/>\n  <output message=\"tns:IXServicePortIF_" +
                op + "Response\"/>\n</operation>\n";
    binding += "<operation name=\"" + op + "\">\n  <soap:operation soapAction=\"urn:bench:IXServicePortIF#" + op +
               "\"/>\n  <input>\n    <soap:body " + body + "/>\n  </input>\n  <output>\n    <soap:body " + body +
               "/>\n  </output>\n</operation>\n";
  }
  out += portType + "</portType>\n" + binding + "</binding>\n";
  out +=
      "<service name=\"IndexServer\">\n<port name=\"IXServicePortIFPort\" binding=\"tns:IXServicePortIFBinding\">\n"
      "<soap:address location=\"" +
      std::string(kEndpoint) + "\"/>\n</port>\n</service>\n</definitions>\n";
  return out;
}

void Read(benchmark::State& state, const std::string& document, size_t operations) {
  if (document.empty()) {
    state.SkipWithError("no WSDL to read");
    return;
  }
  ix::WsdlEndpoint endpoint;
  for (auto _ : state) {
    endpoint = ix::ReadWsdl(document, kService, kPort);
    benchmark::DoNotOptimize(endpoint);
  }
  if (endpoint.address.empty() || endpoint.soapActions.size() != operations || endpoint.ActionOf("login").empty())
    state.SkipWithError("the WSDL did not give the endpoint and all operations");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
  state.counters["wsdl_bytes"] = static_cast<double>(document.size());
  state.counters["operations"] = static_cast<double>(endpoint.soapActions.size());
}

void BM_ReadDemoWsdl(benchmark::State& state) { Read(state, DemoWsdl(), 11); }
BENCHMARK(BM_ReadDemoWsdl)->Unit(benchmark::kMicrosecond);

void BM_ReadLargeWsdl(benchmark::State& state) { Read(state, LargeWsdl(), kOperations); }
BENCHMARK(BM_ReadLargeWsdl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
