/*
 * Carries out the port's operations as SOAP calls over HTTP. An operation encodes its parameters,
 * Call or checkoutDoc writes the envelope, Exchange posts it and reads the answer, and a decoder
 * turns the result into the program's types. The types namespace, the service address and the SOAP
 * actions all come from the WSDL, so the first operation after a new address fetches it, and
 * Endpoint() keeps what was found. Transport errors and unsuccessful HTTP statuses reach the
 * caller as IxError.
 */
#include "ix/soap/soap_client.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ix/soap/address.h"
#include "ix/bounded_send.h"
#include "ix/decode.h"
#include "ix/soap/encode.h"
#include "ix/soap/soap_reader.h"
#include "ix/soap/soap_writer.h"
#include "ix/soap/wsdl.h"
#include "platform/http_failure.h"

namespace ix {

namespace {

bool IsSuccess(int status) { return status >= 200 && status < 300; }

// Other 3xx answers, such as 304, send nobody to a new address, so FetchWsdl reports them as
// failures.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// How many redirects the WSDL request follows (a moved path, http to https); the calls follow none.
constexpr int kMaxWsdlRedirects = 5;

// The state forms a chain: wsdl_ belongs to wsdlLocation_, and endpoint_ belongs to wsdl_ together
// with both names. Whatever changes one link must reset the ones that depend on it, or calls would
// go to the address of the earlier choice.
class HttpSoapClient final : public PortClient, private IXServicePortIF {
 public:
  explicit HttpSoapClient(std::unique_ptr<platform::HttpTransport> transport) : transport_(std::move(transport)) {}

  void SetWSDLLocation(const std::string& address) override {
    // The names belong to the WSDL they were chosen for, so SetPort and SetService have to come
    // after this call.
    wsdlLocation_ = address;
    wsdl_.reset();
    endpoint_.reset();
    portName_.clear();
    serviceName_.clear();
  }
  void SetPort(const std::string& portName) override {
    portName_ = portName;
    // Only the choice within the WSDL is dropped. The parsed document stays, so changing the port
    // costs no new request.
    endpoint_.reset();
  }
  void SetService(const std::string& serviceName) override {
    serviceName_ = serviceName;
    endpoint_.reset();
  }
  IXServicePortIF& Port() override { return *this; }
  // Only stored here; Send reads it for each request, so it counts from the next one on.
  void SetDeadline(std::optional<platform::Deadline> deadline) override { deadline_ = deadline; }
  void ShareWsdlOf(const PortClient& other) override {
    const auto* loaded = dynamic_cast<const HttpSoapClient*>(&other);
    // The names have to match as well as the address, because endpoint_ was chosen by them.
    if (!loaded || !loaded->wsdl_ || loaded->wsdlLocation_ != wsdlLocation_ || loaded->portName_ != portName_ ||
        loaded->serviceName_ != serviceName_)
      return;
    wsdl_ = loaded->wsdl_;
    // This may still be empty when the other client has not chosen its endpoint; Endpoint() then
    // chooses it here from the shared document.
    endpoint_ = loaded->endpoint_;
  }
  void Abort() override { transport_->Abort(); }
  void Resume() override { transport_->Resume(); }

  LoginResult login(const ClientInfo& clientInfo, const std::string& userName, const std::string& password,
                    const std::string& clientComputer, const std::string& runAsUser) override {
    // Types() comes first because the encoder needs the namespace from the WSDL, so this line can
    // already send a request and fail. The number in each parameter name below is its position in
    // the call.
    const Encoder e = Types();
    return DecodeLoginResult(Call(
        "login", {e.Encode("ClientInfo_1", clientInfo), e.String("String_2", userName), e.String("String_3", password),
                  e.String("String_4", clientComputer), e.String("String_5", runAsUser)}));
  }

  void getServerInfo(const ClientInfo& clientInfo) override {
    // The result is dropped, but Call still throws when the server answers with a failure.
    Call("getServerInfo", {Types().Encode("ClientInfo_1", clientInfo)});
  }

  IXServicePortC getConstants(const ClientInfo& clientInfo) override {
    return DecodeConstants(Call("getConstants", {Types().Encode("ClientInfo_1", clientInfo)}));
  }

  void alive(const ClientInfo& clientInfo) override { Call("alive", {Types().Encode("ClientInfo_1", clientInfo)}); }

  void logout(const ClientInfo& clientInfo) override { Call("logout", {Types().Encode("ClientInfo_1", clientInfo)}); }

  EditInfo createSord(const ClientInfo& clientInfo, const std::string& parentId, const std::string& maskId,
                      const Selector& editInfoZ) override {
    const Encoder e = Types();
    // Passing a shape limits what is read from the answer; calls without one read the whole
    // result.
    return DecodeEditInfo(Call("createSord",
                               {e.Encode("ClientInfo_1", clientInfo), e.String("String_2", parentId),
                                e.String("String_3", maskId), e.Selector("EditInfoZ_4", editInfoZ, "EditInfoZ")},
                               &EditInfoShape()));
  }

  DocMask checkoutDocMask(const ClientInfo& clientInfo, const std::string& maskName, const Selector& docMaskZ,
                          const Selector& lockZ) override {
    const Encoder e = Types();
    return DecodeDocMask(Call("checkoutDocMask",
                              {e.Encode("ClientInfo_1", clientInfo), e.String("String_2", maskName),
                               e.Selector("DocMaskZ_3", docMaskZ, "DocMaskZ"), e.Selector("LockZ_4", lockZ, "LockZ")}));
  }

  std::vector<UserInfo> checkoutUsers(const ClientInfo& clientInfo, const std::vector<std::string>& ids,
                                      const Selector& checkoutUsersZ, const Selector& lockZ) override {
    const Encoder e = Types();
    return DecodeUserInfos(Call(
        "checkoutUsers",
        {e.Encode("ClientInfo_1", clientInfo), e.StringArray("arrayOfString_2", ids),
         e.Selector("CheckoutUsersZ_3", checkoutUsersZ, "CheckoutUsersZ"), e.Selector("LockZ_4", lockZ, "LockZ")}));
  }

  FindResult findFirstSords(const ClientInfo& clientInfo, const FindInfo& findInfo, int max,
                            const Selector& sordZ) override {
    const Encoder e = Types();
    return DecodeFindResult(Call("findFirstSords",
                                 {e.Encode("ClientInfo_1", clientInfo), e.Encode("FindInfo_2", findInfo),
                                  e.Int("int_3", max), e.Selector("SordZ_4", sordZ, "SordZ")},
                                 &FindResultShape()));
  }

  FindResult findNextSords(const ClientInfo& clientInfo, const std::string& searchId, int idx, int max,
                           const Selector& sordZ) override {
    const Encoder e = Types();
    return DecodeFindResult(Call("findNextSords",
                                 {e.Encode("ClientInfo_1", clientInfo), e.String("String_2", searchId),
                                  e.Int("int_3", idx), e.Int("int_4", max), e.Selector("SordZ_5", sordZ, "SordZ")},
                                 &FindResultShape()));
  }

  // The look-ups of a page differ only in the object id: the rest of the request is written once.
  EditInfo checkoutDoc(const ClientInfo& clientInfo, const std::string& objId, const std::string& docId,
                       const Selector& editInfoZ, const Selector& lockZ) override {
    const Encoder e = Types();
    // Not const, because it is moved into the kept request further down.
    std::string serviceNs = Endpoint().NamespaceOf("checkoutDoc");
    // The kept request may be used only when everything written into it is the same, apart from
    // the object id. SetWSDLLocation does not clear it, so comparing both namespaces is what rules
    // out a request written for another service. The service address is not compared, since it is
    // not part of the body and Exchange reads it anew.
    const bool written = checkoutDoc_ && checkoutDoc_->serviceNs == serviceNs &&
                         checkoutDoc_->typesNs == Endpoint().typesNs && checkoutDoc_->clientInfo == clientInfo &&
                         checkoutDoc_->docId == docId && checkoutDoc_->editInfoZ == editInfoZ &&
                         checkoutDoc_->lockZ == lockZ;
    // A new request is checked and written as every call's (its failures in the same order), then kept.
    std::vector<WireValue> params;
    // With a kept request nothing is encoded: the same client information and selectors were
    // already accepted when it was written.
    if (!written)
      params = {e.Encode("ClientInfo_1", clientInfo), e.String("String_2", objId), e.String("String_3", docId),
                e.Selector("EditInfoZ_4", editInfoZ, "EditInfoZ"), e.Selector("LockZ_5", lockZ, "LockZ")};
    // Stands after the encoding and before the writing, so a bad selector is reported ahead of a
    // bad action, as in the other operations. The action is needed in both cases.
    const std::string action = CheckedAction("checkoutDoc");
    if (written)
      return DecodeEditInfo(Exchange("checkoutDoc", action, checkoutDoc_->request.Fill(objId), &EditInfoShape()));
    // The first look-up sends this ordinary body; the template made below serves only later ones.
    std::string body = WriteSoapRequest(serviceNs, "checkoutDoc", params);
    // Dropped before the new one is made, so an exception on the way leaves nothing kept.
    checkoutDoc_.reset();
    // Index 1 is String_2, the object id. Its text is emptied so that the template has a gap there
    // for Fill, which is possible only because the body above already contains the real id.
    params[1].text.clear();
    SoapRequestTemplate request = WriteSoapRequestTemplate(serviceNs, "checkoutDoc", params, 1);
    // The namespace is moved away here, so this has to stay after both writing steps.
    checkoutDoc_.emplace(CheckoutDocRequest{std::move(serviceNs), Endpoint().typesNs, clientInfo, docId, editInfoZ,
                                            lockZ, std::move(request)});
    return DecodeEditInfo(Exchange("checkoutDoc", action, std::move(body), &EditInfoShape()));
  }

 private:
  // Every request of this client passes through here, the WSDL's included, so the deadline covers
  // them all.
  platform::HttpResponse Send(platform::HttpRequest request) {
    return SendWithin(*transport_, deadline_, std::move(request));
  }

  // The encoder needs the types namespace, which comes from the WSDL: fetch it first.
  Encoder Types() { return Encoder(Endpoint().typesNs); }

  // The WSDL document, fetched with a GET of the WSDL address, following redirects to http and https addresses.
  std::string FetchWsdl() {
    const std::string failed = "Die WSDL unter " + wsdlLocation_ + " konnte nicht geladen werden: ";
    std::string address = wsdlLocation_;
    // Counts the redirects already followed. The loop has no condition of its own and ends only by
    // returning the document or throwing.
    for (int redirects = 0;; ++redirects) {
      // After a redirect, every failure names where it led.
      const std::string via = redirects == 0 ? std::string() : " (weitergeleitet nach " + address + ")";
      platform::HttpResponse response;
      try {
        response = Send(platform::HttpRequest{"GET", address});
      } catch (const platform::TransportError& e) {
        throw IxError(failed + e.what() + via);
      }
      if (IsSuccess(response.status)) return std::move(response.body);
      if (!IsRedirect(response.status)) throw IxError(failed + "HTTP-Status " + std::to_string(response.status) + via);
      if (response.location.empty())
        throw IxError(failed + "HTTP-Status " + std::to_string(response.status) + " ohne Zieladresse" + via);
      // Read against the address that gave this answer, not the first one, so a relative target on
      // a second hop is resolved correctly.
      const std::string target = ResolveAddress(address, response.location);
      platform::HttpUrlParts parts;
      // Called for its verdict only; the parts are not used afterwards.
      if (!platform::ParseHttpUrl(target, parts))
        throw IxError(failed + "die Weiterleitung zeigt auf \"" + target +
                      "\", das ist keine http- oder https-Adresse" + via);
      // With a limit of 5, up to six requests are sent: the first and one for each redirect. If
      // the sixth answer is a redirect too, redirects is 5 and the search ends here, after the
      // target is known so that the message can name it.
      if (redirects == kMaxWsdlRedirects)
        throw IxError(failed + "mehr als " + std::to_string(kMaxWsdlRedirects) + " Weiterleitungen, zuletzt nach " +
                      target);
      // wsdlLocation_ keeps the address as it was set, which is what ShareWsdlOf compares and the
      // messages name.
      address = target;
    }
  }

  const WsdlEndpoint& Endpoint() {
    if (endpoint_) return *endpoint_;
    // Parsed once and kept for other ports; a document that is no XML is fetched again next time.
    if (!wsdl_) {
      // Fetched outside Usable, so a failed download keeps its own message and is not also
      // reported as an unusable WSDL.
      std::string text = FetchWsdl();
      wsdl_ = Usable([&] { return std::make_shared<const WsdlDocument>(std::move(text)); });
    }
    // If no endpoint can be chosen, the exception leaves endpoint_ empty but wsdl_ in place, so a
    // try with other names needs no new download.
    endpoint_ = Usable([&] { return wsdl_->Endpoint(serviceName_, portName_); });
    return *endpoint_;
  }

  // What `read` makes of the WSDL, its failure said as the WSDL's.
  template <typename Read>
  auto Usable(Read read) -> decltype(read()) {
    // Only IxError is reworded; any other exception passes through unchanged.
    try {
      return read();
    } catch (const IxError& e) {
      throw IxError("Die WSDL unter " + wsdlLocation_ + " ist nicht verwendbar: " + e.what());
    }
  }

  // The answer's result; with `kept`, only the members of that shape.
  std::optional<WireValue> Call(const std::string& operation, const std::vector<WireValue>& params,
                                const WireShape* kept = nullptr) {
    // The action is checked before the envelope is written, so a bad one stops the call before
    // anything is sent to the service.
    const std::string action = CheckedAction(operation);
    return Exchange(operation, action, WriteSoapRequest(Endpoint().NamespaceOf(operation), operation, params), kept);
  }

  // The SOAP action of `operation`, refused when it cannot stand in a header.
  std::string CheckedAction(const std::string& operation) {
    std::string action = Endpoint().ActionOf(operation);
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and
    // fall below 0x20. A quote would end the quoted header value early, and a line break would end
    // the header line.
    for (unsigned char c : action)
      if (c < 0x20 || c == '"' || c == 0x7F)
        throw IxError("Die WSDL unter " + wsdlLocation_ + " nennt für " + operation + " eine ungültige SOAP-Aktion");
    return action;
  }

  // Posts the request `body` and reads the answer's result (with `kept`, only the members of that shape).
  std::optional<WireValue> Exchange(const std::string& operation, const std::string& action, std::string body,
                                    const WireShape* kept) {
    platform::HttpRequest request;
    request.method = "POST";
    // The service address named in the WSDL, which may differ from where the WSDL itself was
    // loaded.
    request.url = Endpoint().address;
    // SOAP 1.1 wants the action in quotes, so an empty action is still sent as a pair of quotes.
    request.headers = {{"Content-Type", "text/xml; charset=\"utf-8\""}, {"SOAPAction", "\"" + action + "\""}};
    request.body = std::move(body);

    platform::HttpResponse response;
    try {
      response = Send(std::move(request));
    } catch (const platform::TransportError& e) {
      // The port promises IxError for failures, so the transport's own exception type must not get
      // out.
      throw IxError(e.what());
    }
    // A redirect ends up here too, since calls follow none, and is reported with its status.
    if (!IsSuccess(response.status)) {
      std::string fault;
      // SOAP 1.1 servers send their faults with status 500, so the body is searched for one first;
      // its text says more than the bare status.
      if (ReadSoapFault(response.body, fault)) throw IxError(fault);
      throw IxError("Der Indexserver hat die Anfrage " + operation + " mit dem HTTP-Status " +
                    std::to_string(response.status) + " beantwortet");
    }
    // The operation's name goes along because the reader needs to know which call the answer
    // belongs to.
    return kept ? ReadSoapResponse(response.body, operation, *kept) : ReadSoapResponse(response.body, operation);
  }

  std::unique_ptr<platform::HttpTransport> transport_;
  std::string wsdlLocation_;
  std::string portName_;
  std::string serviceName_;
  std::shared_ptr<const WsdlDocument> wsdl_;  // shared with the further clients of a session
  // Empty means that the choice has to be made again from wsdl_, which Endpoint() does on the next
  // use.
  std::optional<WsdlEndpoint> endpoint_;
  std::optional<platform::Deadline> deadline_;

  // The checkoutDoc request last written and what it was written for.
  struct CheckoutDocRequest {
    // These are copies rather than references, because the caller's objects may change or be gone
    // by the next look-up.
    std::string serviceNs, typesNs;
    ClientInfo clientInfo;
    std::string docId;
    Selector editInfoZ, lockZ;
    SoapRequestTemplate request;
  };
  // Holds a single request, so look-ups that alternate between two document ids or selectors write
  // theirs anew each time.
  std::optional<CheckoutDocRequest> checkoutDoc_;
};

}  // namespace

// The client takes ownership of the transport. It has no address yet, so SetWSDLLocation has to
// come before the first operation.
std::unique_ptr<PortClient> MakeSoapClient(std::unique_ptr<platform::HttpTransport> transport) {
  return std::make_unique<HttpSoapClient>(std::move(transport));
}

}  // namespace ix
