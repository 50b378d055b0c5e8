/*
 * Keeps a SOAP client and a JSON client over one HTTP transport and passes the port's operations
 * to whichever was addressed last. SetWSDLLocation and SetJsonBase move the active_ pointer, and
 * each operation looks it up anew through Active(). Deadlines go to both clients, while Abort and
 * Resume act on the transport they share. Until an address is set, the SOAP client is the active
 * one.
 */
#include "ix/port_client.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ix/json/json_client.h"
#include "ix/soap/soap_client.h"

namespace ix {

namespace {

// One transport for the clients of both formats: they take turns, never send at once.
class SharedTransport final : public platform::HttpTransport {
 public:
  explicit SharedTransport(platform::HttpTransport& transport) : transport_(transport) {}
  platform::HttpResponse Send(const platform::HttpRequest& request) override { return transport_.Send(request); }
  void Abort() override { transport_.Abort(); }
  void Resume() override { transport_.Resume(); }

 private:
  // Only borrowed: the transport belongs to the TwoFormatClient, which keeps it alive longer than
  // both clients.
  platform::HttpTransport& transport_;
};

// Holds a client of each format and passes every call to the one the last address chose.
class TwoFormatClient final : public PortClient, private IXServicePortIF {
 public:
  // Each factory takes ownership of the transport it is given, so each gets a small forwarding
  // object of its own. Both dereference transport_, which therefore must not be null and must be
  // initialised first.
  explicit TwoFormatClient(std::unique_ptr<platform::HttpTransport> transport)
      : transport_(std::move(transport)),
        soap_(MakeSoapClient(std::make_unique<SharedTransport>(*transport_))),
        json_(MakeJsonClient(std::make_unique<SharedTransport>(*transport_))),
        active_(soap_.get()) {}

  void SetWSDLLocation(const std::string& address) override {
    // Only the choice changes; the JSON client keeps its base and session.
    active_ = soap_.get();
    soap_->SetWSDLLocation(address);
  }
  // Port and service names exist only in SOAP, so they go to that client whichever is active. They
  // have to follow SetWSDLLocation, which clears them.
  void SetPort(const std::string& portName) override { soap_->SetPort(portName); }
  void SetService(const std::string& serviceName) override { soap_->SetService(serviceName); }
  void SetJsonBase(const std::string& base) override {
    active_ = json_.get();
    json_->SetJsonBase(base);
  }
  // Returns this object, not the active client's port, so that a reference the caller keeps still
  // follows a later change of address.
  IXServicePortIF& Port() override { return *this; }
  void SetDeadline(std::optional<platform::Deadline> deadline) override {
    // Both clients get the bound, so it still holds after a switch to the other format.
    soap_->SetDeadline(deadline);
    json_->SetDeadline(deadline);
  }
  void ShareWsdlOf(const PortClient& other) override {
    // The SOAP client recognises only its own kind, so the wrapper has to be opened and the inner
    // clients paired. With another kind of PortClient nothing happens.
    if (const auto* two = dynamic_cast<const TwoFormatClient*>(&other)) soap_->ShareWsdlOf(*two->soap_);
  }
  void ShareSessionOf(PortClient& other) override {
    // Pairs the JSON clients in the same way, whichever format is active on either side.
    if (auto* two = dynamic_cast<TwoFormatClient*>(&other)) json_->ShareSessionOf(*two->json_);
  }
  // Goes straight to the transport without reading active_, so a call from another thread does not
  // depend on which client is chosen at that moment.
  void Abort() override { transport_->Abort(); }
  void Resume() override { transport_->Resume(); }

  LoginResult login(const ClientInfo& clientInfo, const std::string& userName, const std::string& password,
                    const std::string& clientComputer, const std::string& runAsUser) override {
    return Active().login(clientInfo, userName, password, clientComputer, runAsUser);
  }
  void getServerInfo(const ClientInfo& clientInfo) override { Active().getServerInfo(clientInfo); }
  IXServicePortC getConstants(const ClientInfo& clientInfo) override { return Active().getConstants(clientInfo); }
  void alive(const ClientInfo& clientInfo) override { Active().alive(clientInfo); }
  void logout(const ClientInfo& clientInfo) override { Active().logout(clientInfo); }
  EditInfo createSord(const ClientInfo& clientInfo, const std::string& parentId, const std::string& maskId,
                      const Selector& editInfoZ) override {
    return Active().createSord(clientInfo, parentId, maskId, editInfoZ);
  }
  DocMask checkoutDocMask(const ClientInfo& clientInfo, const std::string& maskName, const Selector& docMaskZ,
                          const Selector& lockZ) override {
    return Active().checkoutDocMask(clientInfo, maskName, docMaskZ, lockZ);
  }
  std::vector<UserInfo> checkoutUsers(const ClientInfo& clientInfo, const std::vector<std::string>& ids,
                                      const Selector& checkoutUsersZ, const Selector& lockZ) override {
    return Active().checkoutUsers(clientInfo, ids, checkoutUsersZ, lockZ);
  }
  FindResult findFirstSords(const ClientInfo& clientInfo, const FindInfo& findInfo, int max,
                            const Selector& sordZ) override {
    return Active().findFirstSords(clientInfo, findInfo, max, sordZ);
  }
  FindResult findNextSords(const ClientInfo& clientInfo, const std::string& searchId, int idx, int max,
                           const Selector& sordZ) override {
    return Active().findNextSords(clientInfo, searchId, idx, max, sordZ);
  }
  EditInfo checkoutDoc(const ClientInfo& clientInfo, const std::string& objId, const std::string& docId,
                       const Selector& editInfoZ, const Selector& lockZ) override {
    return Active().checkoutDoc(clientInfo, objId, docId, editInfoZ, lockZ);
  }

 private:
  IXServicePortIF& Active() { return active_->Port(); }

  // The order of these members matters: they are initialised from the top and destroyed from the
  // bottom, so the transport is there before the two clients that refer to it and goes after them.
  std::unique_ptr<platform::HttpTransport> transport_;
  std::unique_ptr<PortClient> soap_;
  std::unique_ptr<PortClient> json_;
  // Points at the client held by soap_ or json_, owns nothing and is never null.
  PortClient* active_;
};

}  // namespace

// Takes ownership of the transport, which has to be a real one.
std::unique_ptr<PortClient> MakePortClient(std::unique_ptr<platform::HttpTransport> transport) {
  return std::make_unique<TwoFormatClient>(std::move(transport));
}

}  // namespace ix
