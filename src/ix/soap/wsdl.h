#pragma once
// Endpoint discovery from the service's WSDL 1.1 document: the SOAP address of one port of one service,
// the SOAP action of each operation of the port's binding, and the two namespaces of the wire.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ix {

struct WsdlEndpoint {
  std::string address;                                                  // soap:address of the port
  std::string serviceNs;                                                // namespace of the operation elements
  std::string typesNs;                                                  // namespace of the complex and array types
  std::map<std::string, std::string, std::less<>> soapActions;          // by operation; absent: empty action
  std::map<std::string, std::string, std::less<>> operationNamespaces;  // soap:body namespace by operation

  std::string ActionOf(std::string_view operation) const;
  std::string NamespaceOf(std::string_view operation) const;  // the operation's own, else serviceNs
};

// The service's WSDL document parsed once, in place in its own text (no copy of a body that can be megabytes),
// to read the endpoint of any of its ports. Read-only once made: threads may share it.
class WsdlDocument {
 public:
  // Throws IxError with a German text when the text is not XML or beyond the bounds of a WSDL.
  explicit WsdlDocument(std::string text);
  ~WsdlDocument();
  WsdlDocument(const WsdlDocument&) = delete;
  WsdlDocument& operator=(const WsdlDocument&) = delete;

  // Throws IxError with a German text when the document is not usable (not WSDL, the service, the port or
  // its address missing).
  WsdlEndpoint Endpoint(std::string_view serviceName, std::string_view portName) const;

 private:
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
};

// A WsdlDocument of a copy of `document`, read for one port. Throws IxError as both of its steps do.
WsdlEndpoint ReadWsdl(std::string_view document, std::string_view serviceName, std::string_view portName);

}  // namespace ix
