// Reading the Index server's WSDL, which every login fetches anew: the demo server's document (written by
// bench/write-demo-wsdl at build time) and a generated one of about 1.4 MB shaped like a production
// server's (many operations and types, the service at the end). Figures in MB/s and time per read; the large
// one also end to end, fetched from a peer on 127.0.0.1 through the platform's HTTP transport and read.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ix/types.h"
#include "ix/soap/wsdl.h"
#include "loopback_server.h"
#include "platform/http.h"

namespace {

constexpr const char* kService = "IndexServer";
constexpr const char* kPort = "IXServicePortIFPort";
constexpr const char* kEndpoint = "http://127.0.0.1:8080/ix";
constexpr const char* kServiceNs = "http://ix.bench.invalid/wsdl/IndexServer";
constexpr const char* kTypesNs = "http://ix.bench.invalid/types/IndexServer";

constexpr int kOperations = 560;
constexpr int kTypes = 665;

std::string DemoWsdl() {
  std::ifstream in(VISTREL_DEMO_WSDL, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::string TypeName(int i) { return "BenchType" + std::to_string(i); }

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

// Operations with 1 to 6 parameters, types with 6 to 17 members and an array type each, laid out as an Axis
// server writes its WSDL: prefixed WSDL elements, the namespaces of the server's many packages declared on
// the root in alphabetical order (the WSDL and SOAP ones near the end), one schema per package.
std::string LargeWsdl() {
  constexpr int kPackages = 32;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<wsdl:definitions targetNamespace=\"" +
      std::string(kServiceNs) + "\" xmlns:apachesoap=\"http://xml.apache.org/xml-soap\" xmlns:impl=\"" + kServiceNs +
      "\" xmlns:intf=\"" + kServiceNs + "\" xmlns:ns2=\"" + kTypesNs +
      "\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"";
  for (int p = 1; p <= kPackages; ++p)
    out += " xmlns:tns" + std::to_string(p) + "=\"http://ix.bench.invalid/package" + std::to_string(p) + "\"";
  out +=
      " xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:wsdlsoap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n<wsdl:types>\n";
  for (int p = 0; p <= kPackages; ++p) {
    // The types of the service stand in the last schema, after one per package.
    const bool service = p == kPackages;
    out += "<schema xmlns=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" +
           (service ? std::string(kTypesNs) : "http://ix.bench.invalid/package" + std::to_string(p + 1)) +
           "\">\n<import namespace=\"http://schemas.xmlsoap.org/soap/encoding/\"/>\n";
    for (int t = p; t < kTypes; t += kPackages + 1) {
      const std::string name = service && t == p ? "ClientInfo" : TypeName(t);
      out += "<complexType name=\"ArrayOf" + name +
             "\">\n  <complexContent>\n    <restriction base=\"soapenc:Array\">\n      <attribute "
             "ref=\"soapenc:arrayType\" wsdl:arrayType=\"ns2:" +
             name + "[]\"/>\n    </restriction>\n  </complexContent>\n</complexType>\n";
      out += "<complexType name=\"" + name + "\">\n  <sequence>\n";
      for (int m = 0; m < 6 + t % 12; ++m)
        out += "    <element name=\"member" + std::to_string(m) + "\" type=\"" + TypeRef(t + m) +
               "\" nillable=\"true\"/>\n";
      out += "  </sequence>\n</complexType>\n";
    }
    out += "</schema>\n";
  }
  out += "</wsdl:types>\n";

  const std::string body = "encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" namespace=\"" +
                           std::string(kServiceNs) + "\" use=\"encoded\"";
  std::string portType = "<wsdl:portType name=\"IXServicePortIF\">\n";
  std::string binding =
      "<wsdl:binding name=\"IXServicePortIFBinding\" type=\"impl:IXServicePortIF\">\n"
      "<wsdlsoap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
  for (int o = 0; o < kOperations; ++o) {
    const std::string op = o == 0 ? "login" : "benchOperation" + std::to_string(o);
    out += "<wsdl:message name=\"" + op + "Request\">\n";
    std::string order;
    for (int p = 0; p < 1 + o % 6; ++p) {
      const std::string part = "param_" + std::to_string(p + 1);
      out += "  <wsdl:part name=\"" + part + "\" type=\"" + TypeRef(o + p) + "\"/>\n";
      order += (p ? " " : "") + part;
    }
    out += "</wsdl:message>\n<wsdl:message name=\"" + op + "Response\">\n  <wsdl:part name=\"" + op +
           "Return\" type=\"" + TypeRef(o + 3) + "\"/>\n</wsdl:message>\n";
    portType += "<wsdl:operation name=\"" + op + "\" parameterOrder=\"" + order +
                "\">\n  <wsdl:input message=\"impl:" + op + "Request\" name=\"" + op +
                "Request\"/>\n  <wsdl:output message=\"impl:" + op + "Response\" name=\"" + op +
                "Response\"/>\n</wsdl:operation>\n";
    binding += "<wsdl:operation name=\"" + op + "\">\n  <wsdlsoap:operation soapAction=\"urn:bench:IXServicePortIF#" +
               op + "\"/>\n  <wsdl:input name=\"" + op + "Request\">\n    <wsdlsoap:body " + body +
               "/>\n  </wsdl:input>\n  <wsdl:output name=\"" + op + "Response\">\n    <wsdlsoap:body " + body +
               "/>\n  </wsdl:output>\n</wsdl:operation>\n";
  }
  out += portType + "</wsdl:portType>\n" + binding + "</wsdl:binding>\n";
  out +=
      "<wsdl:service name=\"IndexServer\">\n<wsdl:port binding=\"impl:IXServicePortIFBinding\" "
      "name=\"IXServicePortIFPort\">\n<wsdlsoap:address location=\"" +
      std::string(kEndpoint) + "\"/>\n</wsdl:port>\n</wsdl:service>\n</wsdl:definitions>\n";
  return out;
}

void Read(benchmark::State& state, const std::string& document, size_t operations, const std::string& typesNs) {
  if (document.empty()) {
    state.SkipWithError("no WSDL to read");
    return;
  }
  ix::WsdlEndpoint endpoint;
  for (auto _ : state) {
    endpoint = ix::ReadWsdl(document, kService, kPort);
    benchmark::DoNotOptimize(endpoint);
  }
  if (endpoint.address.empty() || endpoint.soapActions.size() != operations || endpoint.ActionOf("login").empty() ||
      endpoint.typesNs != typesNs)
    state.SkipWithError("the WSDL did not give the endpoint, all operations and the types namespace");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
  state.counters["wsdl_bytes"] = static_cast<double>(document.size());
  state.counters["operations"] = static_cast<double>(endpoint.soapActions.size());
}

void BM_ReadDemoWsdl(benchmark::State& state) {
  Read(state, DemoWsdl(), 11, "http://ix.demo.invalid/types/IndexServer");
}
BENCHMARK(BM_ReadDemoWsdl)->Unit(benchmark::kMicrosecond);

void BM_ReadLargeWsdl(benchmark::State& state) { Read(state, LargeWsdl(), kOperations, kTypesNs); }
BENCHMARK(BM_ReadLargeWsdl)->Unit(benchmark::kMillisecond);

// What a login costs for the WSDL: the GET through the transport (the answer's Content-Length given, as
// servers give it), the body handed on and parsed where it lies, and the endpoint read from it.
void BM_FetchAndReadLargeWsdl(benchmark::State& state) {
  const std::string document = LargeWsdl();
  const std::string reply = ixtest::LoopbackServer::Ok(document);
  ixtest::LoopbackServer server([&](const std::string&) { return ixtest::LoopbackServer::Reply{reply}; });
  auto transport = platform::MakeHttpTransport();
  const platform::HttpRequest request{"GET", server.Url("/ix?WSDL")};
  ix::WsdlEndpoint endpoint;
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    platform::HttpResponse response = transport->Send(request);
    const ix::WsdlDocument wsdl(std::move(response.body));
    endpoint = wsdl.Endpoint(kService, kPort);
    benchmark::DoNotOptimize(endpoint);
  }
  const long faults = MinorFaults() - faultsBefore;
  if (endpoint.soapActions.size() != kOperations) state.SkipWithError("the fetched WSDL did not give all operations");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
  // Fresh memory touched per read (the process's page faults): what copies of the body cost beyond their bytes.
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FetchAndReadLargeWsdl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
