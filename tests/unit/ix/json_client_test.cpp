// The JSON client and the session over a recording transport: what each call sends under the interface's
// names, the login's cookies and header on every later request of its session (also from a further
// connection), and nowhere else; the errors of a call.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "ix/elo.h"
#include "ix/port_client.h"
#include "manual_clock.h"

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

const std::string kBase = "http://127.0.0.1:1/ix-A/rest/";
// The login's answer carries this as clientInfo, and the later requests must hold the very same
// text after "ci". Compared as one string, reordered, dropped or reformatted members would show.
const std::string kCi = R"({"ticket":"T-1","language":"de","country":"DE","options":0,"timeZone":"Europe/Berlin"})";
const std::string kLockNo = R"({"bset":"0"})";
// The first value lies above 2^53, so a detour through a double would change its last digits.
const std::string kMbAll = R"({"bset":"2196631817761587199","sordZ":{"bset":"-1"}})";
// Unlike its neighbours this selector holds a bare number with odd spaces around it. They must
// still be there in the createSord request, which shows that the text is passed on and not written
// anew.
const std::string kMbBasicData = R"({"bset": 17 })";

// Names are compared exactly and the first match wins. The marker for a missing header keeps "not
// sent" apart from "sent empty".
std::string Header(const platform::HttpRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers)
    if (key == name) return value;
  return "<none>";
}

std::string OperationOf(const platform::HttpRequest& request) { return request.url.substr(request.url.rfind('/') + 1); }

class JsonClientTest : public ::testing::Test {
 protected:
  JsonClientTest() {
    shared_.post = [this](const platform::HttpRequest& request) { return Answer(request); };
    elo_ = MakeSession(kBase);
  }

  // Each session gets a transport of its own over the one shared_, so the requests of several
  // sessions land in shared_.requests in the order they were sent. Logging in is left to the test.
  std::unique_ptr<ix::TElo> MakeSession(const std::string& address) {
    auto elo =
        std::make_unique<ix::TElo>(ix::MakePortClient(std::make_unique<ixtest::RecordingTransport>(shared_)), clock_);
    elo->WSDLLocation = address;
    elo->UserName = "ixuser";
    elo->Password = "geheim";
    return elo;
  }

  platform::HttpResponse Answer(const platform::HttpRequest& request) {
    const std::string op = OperationOf(request);
    if (op == "login") {
      // Numbering the logins tells the sessions apart: the first gives S1 and A1, the second S2
      // and A2.
      ++logins_;
      const std::string n = std::to_string(logins_);
      platform::HttpResponse r(200, "application/json",
                               R"({"result":{"clientInfo":)" + kCi + R"(,"ticketLifetime":600,"user":{"id":3}}})");
      // Two of the four cookies must come back. The one for /other does not match the path /ix-A,
      // and Max-Age=0 means expired on arrival; either of them in a later Cookie header would
      // break the exact comparison in the cookie test. ELO-Approved arrives both as a cookie and
      // as a header of its own, and both are expected back.
      r.headers = {{"Set-Cookie", "JSESSIONID=S" + n + "; Path=/ix-A; HttpOnly"},
                   {"Set-Cookie", "ELO-Approved=A" + n + "; Path=/ix-A"},
                   {"Set-Cookie", "Elsewhere=1; Path=/other"},
                   {"Set-Cookie", "Gone=1; Max-Age=0; Path=/ix-A"},
                   {"ELO-Approved", "A" + n}};
      return r;
    }
    // The selectors differ in their bset, so a request that used the wrong one shows it in its
    // body: 5 for the mask, 1 and 2 for the two user look-ups, 9 for the hits.
    if (op == "getConstants")
      return {200, "application/json",
              R"({"result":{"LOCK":{"NO":)" + kLockNo + R"(},"EDIT_INFO":{"mbAll":)" + kMbAll + R"(,"mbBasicData":)" +
                  kMbBasicData +
                  R"(},"DOC_MASK":{"mbAll":{"bset":"5"}},"CHECKOUT_USERS":{"BY_IDS":{"bset":"1"},)"
                  R"("GROUPS_OF_MEMBER_RECURSIVE":{"bset":"2"}},"SORD":{"mbAllIndex":{"bset":"9"}}}})"};
    if (op == "alive" || op == "logout") return {200, "application/json", "{}"};
    if (op == "createSord")
      return {200, "application/json",
              R"({"result":{"maskNames":[{"id":2,"name":"Rechnung"},{"id":0,"name":"Basis"}]}})"};
    if (op == "checkoutDocMask")
      return {200, "application/json", R"({"result":{"lines":[{"name":"Kunde","key":"KDNR"},null]}})"};
    if (op == "checkoutUsers") return {200, "application/json", R"({"result":[{"id":3,"keylist":[1,2]}]})"};
    if (op == "checkoutDoc")
      return {200, "application/json",
              R"({"result":{"document":{"docs":[{"url":"http://127.0.0.1:1/ix-A/ix?d=1"}]}}})"};
    return {200, "application/json", R"({"result":{}})"};
  }

  void Login(ix::TElo& elo) {
    std::string error;
    ASSERT_TRUE(elo.Login(error)) << error;
  }

  // Declared before elo_ and so destroyed after it: the session's transport is built on shared_,
  // and the session is given clock_.
  ixtest::RecordingTransport::Shared shared_;
  testing_support::ManualClock clock_;
  std::unique_ptr<ix::TElo> elo_;
  int logins_ = 0;
};

TEST_F(JsonClientTest, TheSessionsCallsGoUnderTheJsonNamesWithTheServersValuesSentBack) {
  Login(*elo_);
  std::string error;
  // In the recording this one load becomes two alive calls, createSord for the mask names and
  // checkoutDocMask for the lines.
  elo_->LoadMaskLines("Rechnung", error);
  EXPECT_EQ(error, "");
  std::vector<std::string> groups;
  int userId = 0;
  ix::KeyIdList keys;
  // Makes two checkoutUsers calls: the first finds the user by name, the second asks for the
  // groups with the id from that answer, "3".
  elo_->LoadUserGroups("ixuser", groups, userId, keys);
  EXPECT_EQ(userId, 3);
  const ix::SessionParts session = elo_->Parts();
  ix::FindInfo find;
  find.findByIndex.emplace();
  find.findByIndex->maskId = "2";
  // The empty second key must be sent as null in its place and not be left out.
  find.findByIndex->objKeys = {ix::ObjKey{0, {"47*"}, 0, "KDNR", 0}, std::nullopt};
  session.port.findFirstSords(session.clientInfo, find, 50, session.constants.Select("SORD", "mbAllIndex"));
  session.port.findNextSords(session.clientInfo, "S-1", 50, 50, session.constants.Select("SORD", "mbAllIndex"));
  const ix::EditInfo doc =
      session.port.checkoutDoc(session.clientInfo, "11", "", session.constants.Select("EDIT_INFO", "mbAll"),
                               session.constants.Select("LOCK", "NO"));
  ASSERT_TRUE(doc.document);
  EXPECT_EQ(doc.document->docs.at(0).url, "http://127.0.0.1:1/ix-A/ix?d=1");
  elo_->KeepAlive();
  elo_->Logout();

  std::vector<std::pair<std::string, std::string>> sent;
  for (const platform::HttpRequest& r : shared_.requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, kBase + "IXServicePortIF/" + OperationOf(r));
    EXPECT_EQ(Header(r, "Content-Type"), "application/json");
    sent.emplace_back(OperationOf(r), r.body);
  }
  // Has no closing brace yet: a call without further arguments adds just "}", the others add their
  // members first.
  const std::string ci = R"({"ci":)" + kCi;
  // Order counts, of the calls as well as of the members inside a body, because whole strings are
  // compared. The login sends a client info built by the program, with an empty time zone; from
  // then on the server's own text is used.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"login",
       R"({"ci":{"callId":"","country":"DE","language":"de","ticket":"de.elo.ix.client.ticket_from_cookie","timeZone":""},)"
       R"("userName":"ixuser","userPwd":"geheim","clientComputer":"lumivo for Velbrook","runAsUser":""})"},
      {"getServerInfo", ci + "}"},
      {"getConstants", ci + "}"},
      {"alive", ci + "}"},  // the mask lines' renewal
      {"alive", ci + "}"},  // the mask names' renewal
      {"createSord", ci + R"(,"parentId":"","maskId":"","editInfoZ":)" + kMbBasicData + "}"},
      {"checkoutDocMask", ci + R"(,"maskId":"Rechnung","docMaskZ":{"bset":"5"},"lockZ":)" + kLockNo + "}"},
      {"checkoutUsers", ci + R"(,"ids":["ixuser"],"checkoutUsersZ":{"bset":"1"},"lockZ":)" + kLockNo + "}"},
      {"checkoutUsers", ci + R"(,"ids":["3"],"checkoutUsersZ":{"bset":"2"},"lockZ":)" + kLockNo + "}"},
      {"findFirstSords",
       ci + R"(,"findInfo":{"findByFulltext":null,"findByNotes":null,"findBySordHist":null,"findByVersion":null,)"
            R"("findChildren":null,"findOptions":null,"findByIndex":{"iDateIso":"","xDateIso":"","delDateIso":"",)"
            R"("desc":"","maskId":"2","name":"","objKeys":[{"data":["47*"],"id":0,"name":"KDNR","objId":0},null],)"
            R"("ownerId":""},"findByType":null},"max":50,"sordZ":{"bset":"9"}})"},
      {"findNextSords", ci + R"(,"searchId":"S-1","idx":50,"max":50,"sordZ":{"bset":"9"}})"},
      {"checkoutDoc", ci + R"(,"objId":"11","docId":"","editInfoZ":)" + kMbAll + R"(,"lockZ":)" + kLockNo + "}"},
      {"alive", ci + "}"},
      {"logout", ci + "}"},
  };
  EXPECT_EQ(sent, expected);
}

TEST_F(JsonClientTest, TheLoginsCookiesAndHeaderGoWithEveryLaterRequestOfItsSessionOnly) {
  Login(*elo_);
  // A further connection of the session, as a hit list page's look-ups make it.
  auto further = ix::MakePortClient(std::make_unique<ixtest::RecordingTransport>(shared_));
  // From here on the further client follows the session and holds no mere snapshot: below it sends
  // the second login's cookies and, after the logout, none.
  elo_->PrepareClient(*further);
  // A copy: the session lets go of its own at the logout and the login.
  const ix::ClientInfo clientInfo = elo_->Parts().clientInfo;
  further->Port().alive(clientInfo);
  // A session with another server gets nothing of it.
  auto other = MakeSession("http://127.0.0.1:2/ix-A/rest");
  auto otherLookup = ix::MakePortClient(std::make_unique<ixtest::RecordingTransport>(shared_));
  other->PrepareClient(*otherLookup);
  // otherLookup is addressed to port 2 while elo_ is logged in at port 1. Sharing across servers
  // must add nothing, so its alive goes out without cookie and header.
  otherLookup->ShareSessionOf(*elo_->PortClient);
  otherLookup->Port().alive(clientInfo);
  // A new login replaces them, for the further connection too.
  elo_->Abandon();
  Login(*elo_);
  further->Port().alive(clientInfo);
  // Logout drops them.
  elo_->Logout();
  further->Port().alive(clientInfo);

  std::vector<std::string> seen;
  // The first 19 characters of the URL are the scheme, host and port with the slash, enough to
  // tell the two servers apart.
  for (const platform::HttpRequest& r : shared_.requests)
    seen.push_back(OperationOf(r) + " " + r.url.substr(0, 19) + " cookie=" + Header(r, "Cookie") +
                   " approved=" + Header(r, "ELO-Approved"));
  const std::string first = " cookie=JSESSIONID=S1; ELO-Approved=A1 approved=A1";
  const std::string second = " cookie=JSESSIONID=S2; ELO-Approved=A2 approved=A2";
  const std::vector<std::string> expected = {
      "login http://127.0.0.1:1/ cookie=<none> approved=<none>",
      "getServerInfo http://127.0.0.1:1/" + first,
      "getConstants http://127.0.0.1:1/" + first,
      "alive http://127.0.0.1:1/" + first,
      "alive http://127.0.0.1:2/ cookie=<none> approved=<none>",
      "login http://127.0.0.1:1/ cookie=<none> approved=<none>",
      "getServerInfo http://127.0.0.1:1/" + second,
      "getConstants http://127.0.0.1:1/" + second,
      "alive http://127.0.0.1:1/" + second,
      "logout http://127.0.0.1:1/" + second,
      "alive http://127.0.0.1:1/ cookie=<none> approved=<none>",
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(JsonClientTest, AFailedCallGivesTheServersTextOrSaysWhatWentWrong) {
  struct Case {
    const char* what;
    platform::HttpResponse answer;
    std::string error;
  };
  // An HTTP error status outranks the body: the 400 answer has an exception, but its text "x" is
  // not shown. With status 200 the exception's text is passed on unchanged. An empty object is an
  // error here, though alive and logout accept it, because the login needs a result.
  const std::vector<Case> cases = {
      {"exception",
       {200, "application/json", R"({"exception":"[ELOIX:2001]Anmeldung fehlgeschlagen"})"},
       "[ELOIX:2001]Anmeldung fehlgeschlagen"},
      {"error status",
       {500, "text/html", "<html>Fehler</html>"},
       "Der Indexserver hat die Anfrage login mit dem HTTP-Status 500 beantwortet"},
      {"error status with an exception",
       {400, "application/json", R"({"exception":"x"})"},
       "Der Indexserver hat die Anfrage login mit dem HTTP-Status 400 beantwortet"},
      {"no JSON",
       {200, "text/html", "<html>Wartung</html>"},
       "Die Antwort des Indexservers auf login ist nicht lesbar: sie ist kein gültiges JSON (Stelle 0)"},
      {"nothing",
       {200, "application/json", "{}"},
       "Die Antwort des Indexservers auf login ist nicht lesbar: sie enthält weder ein Ergebnis noch einen Fehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Captures c by reference; the session that uses the handler is made and destroyed within the
    // same pass of the loop.
    shared_.post = [&](const platform::HttpRequest&) { return c.answer; };
    auto elo = MakeSession(kBase);
    std::string error;
    EXPECT_FALSE(elo->Login(error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(elo->Connected);
  }
}

}  // namespace
