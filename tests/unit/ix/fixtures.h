#pragma once
// Canned Index server documents and a recording HTTP transport for the SOAP client's tests.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/http.h"

namespace ixtest {

inline const std::string kServiceNs = "http://fixture.invalid/wsdl/IndexServer";
inline const std::string kTypesNs = "http://fixture.invalid/types/IndexServer";
inline const std::string kEndpoint = "http://127.0.0.1:1/ix";
inline const std::string kWsdlUrl = "http://127.0.0.1:1/ix?WSDL";

// A WSDL of the service with the eleven operations; `action(op)` gives each operation's SOAP action.
std::string FixtureWsdl(const std::string& address = kEndpoint,
                        const std::function<std::string(const std::string&)>& action = nullptr);

// A response envelope: <ns1:{op}Response> holding `result` (raw XML, may be empty), then `multirefs`.
std::string Response(const std::string& op, const std::string& result, const std::string& multirefs = "");

// A constants object answer of getConstants with unguessable values and selectors. With `richSelectors`
// every selector lists its members in another order, with changedMembers 5 and members no client knows:
// guid, lockName and an object "origin" (type ns2:SelectorOrigin).
std::string ConstantsResponse(bool richSelectors = false);

std::string FaultEnvelope(const std::string& faultString);

// The message of the IxError that `f` throws, or "<no error>".
std::string IxErrorOf(const std::function<void()>& f);

// Records every request and answers from a table: by URL for GET, by SOAPAction for POST.
class RecordingTransport final : public platform::HttpTransport {
 public:
  struct Shared {
    std::vector<platform::HttpRequest> requests;
    std::map<std::string, std::string> getAnswers;                    // url -> body (200)
    std::map<std::string, std::pair<int, std::string>> getRedirects;  // url -> status and Location
    std::function<platform::HttpResponse(const platform::HttpRequest&)> post;
  };
  explicit RecordingTransport(Shared& shared) : shared_(shared) {}
  platform::HttpResponse Send(const platform::HttpRequest& request) override;

 private:
  Shared& shared_;
};

// The SOAPAction the fixture WSDL gives an operation ("urn:fixture#op").
std::string ActionOf(const std::string& op);
// The operation a recorded SOAP request was for (from its SOAPAction header).
std::string OperationOf(const platform::HttpRequest& request);

}  // namespace ixtest
