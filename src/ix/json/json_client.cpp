/*
 * Turns the typed calls of the port into JSON requests and the answers back into typed values. An
 * operation writes its parameters, Call adds the session's headers, sends the request and checks
 * the status, and the reader's value tree then goes to a Decode function where the operation
 * returns something. SetJsonBase has to come before the first call, because it creates the session
 * that Call needs. Login fills that session and logout empties it. Clients may share one session
 * object, while the transport and the deadline stay each client's own.
 */
#include "ix/json/json_client.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ix/bounded_send.h"
#include "ix/decode.h"
#include "ix/json/json_reader.h"
#include "ix/json/json_session.h"
#include "ix/json/json_writer.h"

namespace ix {

namespace {

// 204 passes; a redirect such as 302 that gets this far counts as a failure.
bool IsSuccess(int status) { return status >= 200 && status < 300; }

// The members of getServerInfo's answer the client reads: none.
const WireShape& NothingShape() {
  // An empty member list makes the reader skip every member, where a null shape would keep them
  // all. Static, because the read options hold only a pointer to it.
  static const WireShape nothing{};
  return nothing;
}

// One object is both the client and its port. The port base is private, so outside code reaches
// the operations through Port(), and that reference is good only as long as the client lives.
class HttpJsonClient final : public PortClient, private IXServicePortIF {
 public:
  explicit HttpJsonClient(std::unique_ptr<platform::HttpTransport> transport) : transport_(std::move(transport)) {}

  // The SOAP settings are not this client's.
  void SetWSDLLocation(const std::string&) override {}
  void SetPort(const std::string&) override {}
  void SetService(const std::string&) override {}
  // The same base again keeps the session and its cookies. A different one replaces the pointer,
  // not the object, so a client sharing the old session goes on with it.
  void SetJsonBase(const std::string& base) override {
    // Another server starts with a session of its own: nothing of the old one goes there.
    if (!session_ || session_->Base() != base) session_ = std::make_shared<JsonSession>(base);
  }
  // Needs SetJsonBase on both clients first. The bases are compared as exact text, so a differing
  // trailing slash already prevents sharing; this client then keeps its own session without an
  // error.
  void ShareSessionOf(PortClient& other) override {
    auto* json = dynamic_cast<HttpJsonClient*>(&other);
    if (json && json->session_ && session_ && json->session_->Base() == session_->Base()) session_ = json->session_;
  }
  IXServicePortIF& Port() override { return *this; }
  void SetDeadline(std::optional<platform::Deadline> deadline) override { deadline_ = deadline; }
  void Abort() override { transport_->Abort(); }
  void Resume() override { transport_->Resume(); }

  LoginResult login(const ClientInfo& clientInfo, const std::string& userName, const std::string& password,
                    const std::string& clientComputer, const std::string& runAsUser) override {
    // The caller's object is const, so the login's ticket text goes into a copy, without the JSON
    // text the original may carry.
    ClientInfo ci = clientInfo;
    ci.json.clear();
    ci.ticket = kTicketFromCookie;
    JsonRequestWriter w;
    w.Write("ci", ci)
        .String("userName", userName)
        .String("userPwd", password)
        .String("clientComputer", clientComputer)
        .String("runAsUser", runAsUser);
    JsonReadOptions options;
    // Each kept object's text counts towards maxBytes once per nesting level: an object of 1,000
    // bytes inside one of 5,000 adds 6,000.
    options.keepJson = true;
    return DecodeLoginResult(Call("login", w.Finish(), options, Login::Begins));
  }

  void getServerInfo(const ClientInfo& clientInfo) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo);
    JsonReadOptions options;
    options.kept = &NothingShape();
    // The value is dropped, but a result is still due: an answer with neither result nor exception
    // throws, while a null result passes.
    Call("getServerInfo", w.Finish(), options);
  }

  IXServicePortC getConstants(const ClientInfo& clientInfo) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo);
    JsonReadOptions options;
    options.keepJson = true;
    return DecodeConstants(Call("getConstants", w.Finish(), options));
  }

  void alive(const ClientInfo& clientInfo) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo);
    JsonReadOptions options;
    // An answer of {} is accepted here; one with an exception text still throws.
    options.resultDue = false;
    Call("alive", w.Finish(), options);
  }

  void logout(const ClientInfo& clientInfo) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo);
    JsonReadOptions options;
    options.resultDue = false;
    Call("logout", w.Finish(), options, Login::Ends);
  }

  EditInfo createSord(const ClientInfo& clientInfo, const std::string& parentId, const std::string& maskId,
                      const Selector& editInfoZ) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo).String("parentId", parentId).String("maskId", maskId).Selector("editInfoZ", editInfoZ);
    JsonReadOptions options;
    // Members outside the shape are skipped and so do not use up the bound on kept values.
    options.kept = &EditInfoShape();
    return DecodeEditInfo(Call("createSord", w.Finish(), options));
  }

  DocMask checkoutDocMask(const ClientInfo& clientInfo, const std::string& maskName, const Selector& docMaskZ,
                          const Selector& lockZ) override {
    JsonRequestWriter w;
    // The parameter maskId is filled with the mask's name.
    w.Write("ci", clientInfo).String("maskId", maskName).Selector("docMaskZ", docMaskZ).Selector("lockZ", lockZ);
    // Default options: a result is due and is kept whole.
    return DecodeDocMask(Call("checkoutDocMask", w.Finish(), {}));
  }

  std::vector<UserInfo> checkoutUsers(const ClientInfo& clientInfo, const std::vector<std::string>& ids,
                                      const Selector& checkoutUsersZ, const Selector& lockZ) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo)
        .StringArray("ids", ids)
        .Selector("checkoutUsersZ", checkoutUsersZ)
        .Selector("lockZ", lockZ);
    return DecodeUserInfos(Call("checkoutUsers", w.Finish(), {}));
  }

  FindResult findFirstSords(const ClientInfo& clientInfo, const FindInfo& findInfo, int max,
                            const Selector& sordZ) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo).Write("findInfo", findInfo).Int("max", max).Selector("sordZ", sordZ);
    JsonReadOptions options;
    options.kept = &FindResultShape();
    return DecodeFindResult(Call("findFirstSords", w.Finish(), options));
  }

  FindResult findNextSords(const ClientInfo& clientInfo, const std::string& searchId, int idx, int max,
                           const Selector& sordZ) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo).String("searchId", searchId).Int("idx", idx).Int("max", max).Selector("sordZ", sordZ);
    JsonReadOptions options;
    options.kept = &FindResultShape();
    return DecodeFindResult(Call("findNextSords", w.Finish(), options));
  }

  EditInfo checkoutDoc(const ClientInfo& clientInfo, const std::string& objId, const std::string& docId,
                       const Selector& editInfoZ, const Selector& lockZ) override {
    JsonRequestWriter w;
    w.Write("ci", clientInfo)
        .String("objId", objId)
        .String("docId", docId)
        .Selector("editInfoZ", editInfoZ)
        .Selector("lockZ", lockZ);
    JsonReadOptions options;
    options.kept = &EditInfoShape();
    return DecodeEditInfo(Call("checkoutDoc", w.Finish(), options));
  }

 private:
  // What a call does to the shared session: Within sends its headers, Begins sends none and stores
  // those of the answer, Ends sends them and then drops them.
  enum class Login { Within, Begins, Ends };

  platform::HttpResponse Send(platform::HttpRequest request) {
    return SendWithin(*transport_, deadline_, std::move(request));
  }

  // Posts `body` to the operation and reads the answer's result.
  std::optional<WireValue> Call(const std::string& operation, std::string body, const JsonReadOptions& options,
                                Login login = Login::Within) {
    // Without a base there is no session object, so the call fails before anything is sent.
    if (!session_) throw IxError("Für den Indexserver ist keine Adresse gesetzt");
    platform::HttpRequest request;
    request.method = "POST";
    // Nothing is put between the parts, so the base has to end with a slash; "alive" gives the
    // base followed by IXServicePortIF/alive.
    request.url = session_->Base() + "IXServicePortIF/" + operation;
    request.headers = {{"Content-Type", "application/json"}};
    // A login begins a session of its own; every other call goes in the session's cookies.
    if (login != Login::Begins)
      for (auto& header : session_->HeadersFor(request.url)) request.headers.push_back(std::move(header));
    request.body = std::move(body);

    platform::HttpResponse response;
    try {
      // Passed as a copy, because Begin reads request.url after the send.
      response = Send(request);
    } catch (const platform::TransportError& e) {
      // A logout that never got an answer still ends the session here, for all clients that share
      // it. The transport's error then leaves as an IxError, like the other failures of a call.
      if (login == Login::Ends) session_->End();
      throw IxError(e.what());
    }
    // Comes before the status check, so a logout answered with 500 drops the cookies too.
    if (login == Login::Ends) session_->End();
    if (!IsSuccess(response.status))
      throw IxError("Der Indexserver hat die Anfrage " + operation + " mit dem HTTP-Status " +
                    std::to_string(response.status) + " beantwortet");
    // After the status check, so a login answered with 503 leaves the stored session as it was.
    // Before the body is read, so a 200 answer replaces it even when the body then reports an
    // exception.
    if (login == Login::Begins) session_->Begin(request.url, response);
    return ReadJsonResponse(response.body, operation, options);
  }

  std::unique_ptr<platform::HttpTransport> transport_;
  // Null until SetJsonBase; afterwards possibly held by several clients.
  std::shared_ptr<JsonSession> session_;
  std::optional<platform::Deadline> deadline_;
};

}  // namespace

// The client takes over the transport and can make no call until it is given a base.
std::unique_ptr<PortClient> MakeJsonClient(std::unique_ptr<platform::HttpTransport> transport) {
  return std::make_unique<HttpJsonClient>(std::move(transport));
}

}  // namespace ix
