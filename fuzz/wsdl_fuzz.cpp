// A WSDL document of any shape: endpoint discovery either gives an endpoint or fails with IxError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ix/types.h"
#include "ix/soap/wsdl.h"

namespace {

// Looked up one after another in an endpoint that parsed. The lookups sit inside the same try as
// the parse, so an operation the document lacks may be refused with IxError, while an exception of
// another type ends the run as a finding.
const char* const kOperations[] = {"login",          "getServerInfo", "getConstants",    "alive",
                                   "logout",         "createSord",    "checkoutDocMask", "checkoutUsers",
                                   "findFirstSords", "findNextSords", "checkoutDoc"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  try {
    const ix::WsdlEndpoint endpoint = ix::ReadWsdl(document, "IndexServer", "IXServicePortIFPort");
    for (const char* operation : kOperations) {
      endpoint.ActionOf(operation);
      endpoint.NamespaceOf(operation);
    }
  } catch (const ix::IxError&) {
  }
  return 0;
}
