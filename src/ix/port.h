#pragma once
// The operations of the Index server's port IXServicePortIF that this program calls, and the client object
// that carries them. The real clients speak SOAP or JSON over HTTP; tests put a fake behind the same interface.
#include <optional>
#include <string>
#include <vector>

#include "ix/types.h"
#include "platform/clock.h"

namespace ix {

// Every operation throws IxError on any failure.
class IXServicePortIF {
 public:
  virtual ~IXServicePortIF() = default;

  virtual LoginResult login(const ClientInfo& clientInfo, const std::string& userName, const std::string& password,
                            const std::string& clientComputer, const std::string& runAsUser) = 0;
  virtual void getServerInfo(const ClientInfo& clientInfo) = 0;
  virtual IXServicePortC getConstants(const ClientInfo& clientInfo) = 0;
  virtual void alive(const ClientInfo& clientInfo) = 0;
  virtual void logout(const ClientInfo& clientInfo) = 0;
  virtual EditInfo createSord(const ClientInfo& clientInfo, const std::string& parentId, const std::string& maskId,
                              const Selector& editInfoZ) = 0;
  virtual DocMask checkoutDocMask(const ClientInfo& clientInfo, const std::string& maskName, const Selector& docMaskZ,
                                  const Selector& lockZ) = 0;
  virtual std::vector<UserInfo> checkoutUsers(const ClientInfo& clientInfo, const std::vector<std::string>& ids,
                                              const Selector& checkoutUsersZ, const Selector& lockZ) = 0;
  virtual FindResult findFirstSords(const ClientInfo& clientInfo, const FindInfo& findInfo, int max,
                                    const Selector& sordZ) = 0;
  virtual FindResult findNextSords(const ClientInfo& clientInfo, const std::string& searchId, int idx, int max,
                                   const Selector& sordZ) = 0;
  virtual EditInfo checkoutDoc(const ClientInfo& clientInfo, const std::string& objId, const std::string& docId,
                               const Selector& editInfoZ, const Selector& lockZ) = 0;
};

// The client object of the port: where its calls go, and the port's operations.
class PortClient {
 public:
  virtual ~PortClient() = default;
  // A SOAP server: WSDL address, port and service names. Setting the WSDL address discards the WSDL loaded
  // before and clears both names; the WSDL is fetched before the next call.
  virtual void SetWSDLLocation(const std::string& address) = 0;
  virtual void SetPort(const std::string& portName) = 0;
  virtual void SetService(const std::string& serviceName) = 0;
  // A server's JSON interface: its base address (ending in "/"). The calls go there from now on, in an HTTP
  // session of their own until ShareSessionOf joins another client's.
  virtual void SetJsonBase(const std::string& base) { (void)base; }
  virtual IXServicePortIF& Port() = 0;
  // Bounds every request from now on, the WSDL's included: none waits beyond `deadline`, and once it has
  // passed every call fails with DeadlineExceeded (also one whose request the bound cut off). nullopt lifts it.
  virtual void SetDeadline(std::optional<platform::Deadline> deadline) = 0;
  // Takes over the WSDL that `other` has loaded for the same WSDL address, port and service, so that this
  // client sends no second request for it; otherwise (or for a client without a WSDL) nothing changes.
  virtual void ShareWsdlOf(const PortClient& other) { (void)other; }
  // Joins the HTTP session (cookies and header of the login) that `other` holds for the same JSON base, so
  // that this client's calls belong to the session `other` logged in; otherwise nothing changes.
  virtual void ShareSessionOf(PortClient& other) { (void)other; }
  // From any thread: the call in flight fails at once with IxError, and so does every later call until Resume.
  virtual void Abort() = 0;
  virtual void Resume() = 0;
};

}  // namespace ix
