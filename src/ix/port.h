#pragma once
// The operations of the Index server's port IXServicePortIF that this program calls, and the SOAP client
// object that carries them. The real client speaks SOAP over HTTP; tests put a fake behind the same interface.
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

// The SOAP client object: WSDL address, port and service names, and the port's operations.
// Setting the WSDL address discards the WSDL loaded before and clears both names; the WSDL is fetched
// before the next call.
class SoapClient {
 public:
  virtual ~SoapClient() = default;
  virtual void SetWSDLLocation(const std::string& address) = 0;
  virtual void SetPort(const std::string& portName) = 0;
  virtual void SetService(const std::string& serviceName) = 0;
  virtual IXServicePortIF& Port() = 0;
  // Bounds every request from now on, the WSDL's included: none waits beyond `deadline`, and once it has
  // passed every call fails with DeadlineExceeded (also one whose request the bound cut off). nullopt lifts it.
  virtual void SetDeadline(std::optional<platform::Deadline> deadline) = 0;
  // Takes over the WSDL that `other` has loaded for the same WSDL address, port and service, so that this
  // client sends no second request for it; otherwise (or for a client without a WSDL) nothing changes.
  virtual void ShareWsdlOf(const SoapClient& other) { (void)other; }
  // From any thread: the call in flight fails at once with IxError, and so does every later call until Resume.
  virtual void Abort() = 0;
  virtual void Resume() = 0;
};

}  // namespace ix
