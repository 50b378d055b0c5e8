// The SOAP client and the session against the demo Index server over real HTTP (libcurl natively, WinHTTP
// under Wine): what the server received, the session's edge cases, and every fault the server can inject.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/classification.h"
#include "demo_server.h"
#include "ix/elo.h"
#include "ix/port_client.h"
#include "loopback_server.h"

namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test starts with a session that is not yet logged in, and sees only the server log lines
// written after SetUp.
class DemoServerTest : public ::testing::Test {
 protected:
  // The reset comes before logStart_ is taken, so whatever it adds to the log falls before the
  // mark. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    server_ = ixtest::DemoServer::FromEnvironment();
    ASSERT_FALSE(server_.base.empty()) << "no demo Index server: run the program through run-with-server";
    ASSERT_TRUE(server_.Control("{\"action\": \"reset\"}"));
    logStart_ = server_.LogLines().size();  // the log runs on across tests
    elo_ = MakeSession();
  }

  // Builds a session on the real HTTP transport, with address and account filled in but no login
  // made. The limits parameter lets a test shorten the transport's time-out for a session of its
  // own.
  std::unique_ptr<ix::TElo> MakeSession(platform::HttpLimits limits = {}) {
    auto elo = std::make_unique<ix::TElo>(ix::MakePortClient(platform::MakeHttpTransport(limits)), clock_);
    elo->WSDLLocation = server_.base;
    elo->UserName = ixtest::kDemoUser;
    elo->Password = ixtest::kDemoPassword;
    return elo;
  }

  // A failed ASSERT leaves just this helper, not the test that called it. The test then goes on
  // with a session that is not open, so its later failures are often consequences of this one.
  void Login(ix::TElo& elo) {
    std::string error;
    ASSERT_TRUE(elo.Login(error)) << error;
  }

  // Reads the server's log afresh and drops what was there at SetUp: with logStart_ 40 and 46
  // lines now, the last 6 remain. The std::min keeps the erase in range should the log be shorter
  // than the mark. Two calls can give different results if requests went out in between.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines = server_.LogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(logStart_, lines.size())));
    return lines;
  }

  // Picks the SOAP calls by path. The closing quote after ix keeps out the WSDL requests, whose
  // path goes on with ?WSDL. The two patterns are the server's root and the ix-Archiv path; calls
  // under another path would be missed.
  std::vector<std::string> Posts() const {
    std::vector<std::string> posts;
    for (const std::string& line : Log())
      if (Contains(line, "\"path\": \"/ix\"") || Contains(line, "/ix-Archiv/ix\"")) posts.push_back(line);
    return posts;
  }

  ixtest::DemoServer server_;
  platform::SystemClock clock_;
  // Declared after clock_, so the session is destroyed before the clock it was given.
  std::unique_ptr<ix::TElo> elo_;
  // Number of log lines at the end of the reset; Log() skips that many.
  size_t logStart_ = 0;
};

TEST_F(DemoServerTest, LoginAndTheMaskListInTheSessionsOrder) {
  Login(*elo_);
  EXPECT_TRUE(elo_->Connected);
  EXPECT_GT(elo_->TicketLifetime, 0);
  std::string error;
  elo_->LoadMaskNames(error);
  EXPECT_EQ(error, "");
  std::vector<std::pair<std::string, int>> masks;
  for (const auto& m : elo_->MaskNames) masks.emplace_back(m.Name, m.Id);
  // The order ignores case but goes by code point, not by German rules: beta stands before
  // Lieferschein, and Ärzte comes last because Ä (U+00C4) is greater than Z. A locale-aware sort
  // would move it up to the A names and fail here.
  EXPECT_EQ(masks, (std::vector<std::pair<std::string, int>>{{"Aktenvermerk", 13},
                                                             {"Alpha", 22},
                                                             {"alpha", 23},
                                                             {"beta", 21},
                                                             {"Lieferschein", 12},
                                                             {"Rechnung", 11},
                                                             {"Vollerfassung", 30},
                                                             {"Zahlen", 24},
                                                             {"Ärzte", 25}}));
}

TEST_F(DemoServerTest, OneLoginIsTheWsdlAndThreeCallsAndALaterLoginLogsOutFirst) {
  Login(*elo_);
  EXPECT_EQ(server_.Count("WSDL"), 1);
  EXPECT_EQ(server_.Count("login"), 1);
  EXPECT_EQ(server_.Count("getServerInfo"), 1);
  EXPECT_EQ(server_.Count("getConstants"), 1);
  EXPECT_EQ(server_.Count("logout"), 0);
  // The session is still open and its ticket is not about to expire, so this login sends a logout
  // for the old ticket first. It also loads the WSDL again instead of reusing the one from the
  // first login.
  Login(*elo_);
  EXPECT_EQ(server_.Count("WSDL"), 2);
  EXPECT_EQ(server_.Count("logout"), 1);
}

TEST_F(DemoServerTest, ServerReceivedTheExactHeaders) {
  Login(*elo_);
  const std::vector<std::string> posts = Posts();
  // The WSDL is fetched by GET from a path that Posts() leaves out, so three calls remain.
  ASSERT_EQ(posts.size(), 3u);
  for (const char* op : {"login", "getServerInfo", "getConstants"}) {
    const auto it = std::find_if(posts.begin(), posts.end(), [&](const std::string& l) {
      // The quote after the name makes this a match on the whole operation, not on a prefix.
      return Contains(l, "\"operation\": \"" + std::string(op) + "\"");
    });
    ASSERT_NE(it, posts.end()) << op;
    // The log holds JSON, so quotes inside a header value arrive there as \" and need a second
    // level of escaping in this literal. The header itself reads text/xml; charset="utf-8".
    EXPECT_TRUE(Contains(*it, "\"content-type\": \"text/xml; charset=\\\"utf-8\\\"\"")) << *it;
    // The quotes are part of the SOAPAction value, as SOAP 1.1 writes it, and the operation
    // follows the #. For login the value ends in IXServicePortIF#login".
    EXPECT_TRUE(Contains(*it, "\"soapaction\": \"\\\"urn:demo-ix:7:IXServicePortIF#" + std::string(op) + "\\\"\""))
        << *it;
    // libcurl adds "Expect: 100-continue" to larger POST bodies by itself, which can cost a wait
    // before the body is sent. The client has to suppress it.
    EXPECT_FALSE(Contains(*it, "\"expect\"")) << *it;
  }
  // posts[0] is the login, since the other two calls need the ticket it returns.
  EXPECT_TRUE(Contains(posts[0], "\"String_4\": \"lumivo for Velbrook\""));
  // The empty argument has to arrive as an empty string and not be left out of the request.
  EXPECT_TRUE(Contains(posts[0], "\"String_5\": \"\""));
  EXPECT_TRUE(Contains(posts[0], "\"language\": \"de\""));
}

TEST_F(DemoServerTest, BaseAddressWithAPathAndWithoutTrailingSlash) {
  // server_.base ends in a slash, so this gives an address with a path and no slash at its end;
  // the session has to add one before ix?WSDL.
  elo_->WSDLLocation = server_.base + "ix-Archiv";
  Login(*elo_);
  bool wsdl = false;
  for (const std::string& line : Log()) wsdl = wsdl || Contains(line, "\"path\": \"/ix-Archiv/ix?WSDL\"");
  EXPECT_TRUE(wsdl);
  ASSERT_FALSE(Posts().empty());
  // The SOAP calls must go below the configured path too. Posts() also accepts the root path /ix,
  // so a call that lost the path would show up here as a mismatch.
  EXPECT_TRUE(Contains(Posts()[0], "\"path\": \"/ix-Archiv/ix\""));
}

TEST_F(DemoServerTest, RefusedLoginKeepsTheEarlierConstants) {
  Login(*elo_);
  // A copy of the text, taken before the refused login, so the comparison below does not read the
  // same object twice.
  const std::string lurRead = elo_->IXConstants->Select("ACCESS", "LUR_READ").text;
  elo_->Password = "falsch";
  std::string error;
  // The second login first ends the open session and then fails, so Connected is false although
  // the first login worked. The constants are replaced just by a login that gets as far as reading
  // new ones.
  EXPECT_FALSE(elo_->Login(error));
  EXPECT_FALSE(elo_->Connected);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Contains(error, "HTTP-Status")) << error;  // the fault string, not the status
  ASSERT_TRUE(elo_->IXConstants);
  EXPECT_EQ(elo_->IXConstants->Select("ACCESS", "LUR_READ").text, lurRead);
}

TEST_F(DemoServerTest, AccountWithUmlautsLogsIn) {
  // Umlauts and ß exist in Latin-1 but the euro sign does not, so a request that is encoded in
  // anything narrower than UTF-8 cannot carry this account.
  elo_->UserName = "Jürgen";
  elo_->Password = "Grüße-ß-€";
  Login(*elo_);
}

TEST_F(DemoServerTest, KeepAliveLogsInAgainWhenTheTicketWasRevoked) {
  Login(*elo_);
  // With a valid ticket keep-alive is one call, alive, and the login count stays at 1.
  elo_->KeepAlive();
  EXPECT_EQ(server_.Count("alive"), 1);
  EXPECT_EQ(server_.Count("login"), 1);
  // Revoked on the server side: the session still believes it is open and learns of the loss from
  // the failing alive call.
  ASSERT_TRUE(server_.Control("{\"action\": \"expire-tickets\"}"));
  std::string error;
  elo_->LoadMaskNames(error);  // keep-alive fails, logs in again, then lists
  EXPECT_EQ(error, "");
  EXPECT_TRUE(elo_->Connected);
  EXPECT_EQ(server_.Count("login"), 2);
  EXPECT_EQ(elo_->MaskNames.size(), 9u);
}

// There is no Login call here: LoadMaskLines opens the session itself when it is closed.
TEST_F(DemoServerTest, MaskLines) {
  struct Case {
    std::string mask;
    size_t lines;
    std::pair<std::string, std::string> first;
  };
  // The cases are an ordinary mask, one with 50 lines, and one without lines, which is a valid
  // answer and not an error.
  for (const Case& c : {Case{"Rechnung", 5, {"Rechnungsnummer", "RENR"}}, Case{"Vollerfassung", 50, {"Feld 01", "F01"}},
                        Case{"alpha", 0, {}}}) {
    std::string error;
    elo_->LoadMaskLines(c.mask, error);
    EXPECT_EQ(error, "") << c.mask;
    ASSERT_EQ(elo_->MaskLines.size(), c.lines) << c.mask;
    // A mask without lines has no first element to look at.
    if (c.lines) {
      EXPECT_EQ(elo_->MaskLines[0], c.first);
    }
  }
  // The first LoadMaskLines fills MaskNames; the following ones find it filled and ask for the
  // lines alone.
  EXPECT_EQ(server_.Count("createSord"), 1);  // the mask list was fetched once
  std::string error;
  elo_->LoadMaskLines("Gibt es nicht", error);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(elo_->MaskLines.empty());
}

TEST_F(DemoServerTest, UserWithGroupsAndKeys) {
  Login(*elo_);
  std::vector<std::string> groups;
  int userId = 0;
  ix::KeyIdList keys;
  // The lookup takes two requests: the name gives the user's id and own keys, then the id gives
  // the groups and theirs. Keys are strings and sort as text, so "12" comes before "5"; groups
  // keep the order of the answer.
  elo_->LoadUserGroups("root", groups, userId, keys);
  EXPECT_EQ(userId, 73);
  EXPECT_EQ(groups, (std::vector<std::string>{"902", "903", "905"}));
  EXPECT_EQ(keys, (ix::KeyIdList{"12", "5", "7"}));

  const int before = server_.Count("checkoutUsers");
  elo_->LoadUserGroups("niemand", groups, userId, keys);
  // An unknown name ends the lookup after its first request, so the count rises by 1 and not by 2.
  // The outputs still hold root's values at this point and must be cleared, not left alone.
  EXPECT_EQ(server_.Count("checkoutUsers"), before + 1);
  EXPECT_EQ(userId, -1);
  EXPECT_TRUE(groups.empty());
  EXPECT_TRUE(keys.empty());
}

TEST_F(DemoServerTest, FindAndPageWithTheSessionsRequest) {
  Login(*elo_);
  // Refers to the session's own constants, which a new login can replace; the test does not log in
  // again while it uses them.
  const ix::IXServicePortC& constants = *elo_->IXConstants;
  const ix::Selector& sordZ = constants.Select("SORD", "mbAllIndex");

  config::TClassification invoices("");
  invoices.GetMask()->SetMaskId(11);
  invoices.GetMask()->AddLine(1);
  // The number is the line's number in the mask. The value comes back below in objKeys[1].
  invoices.GetMask()->GetLine(1)->SetValue("Lindqvist GmbH");
  invoices.GetMask()->GetLine(1)->Key = "KUNDE";
  invoices.GetMask()->AddLine(3);  // an empty value matches everything
  const ix::FindResult hits =
      elo_->IXPort->findFirstSords(*elo_->SessionClientInfo, elo_->BuildFindInfo(invoices), 50, sordZ);
  ASSERT_EQ(hits.sords.size(), 11u);
  // 11 hits fit into the 50 asked for, so the server must not announce a further page.
  EXPECT_FALSE(hits.moreResults);
  ASSERT_TRUE(hits.sords[0]);
  EXPECT_EQ(hits.sords[0]->id, 1001);
  ASSERT_GT(hits.sords[0]->objKeys.size(), 1u);
  EXPECT_EQ(hits.sords[0]->objKeys[1].data.at(0), "Lindqvist GmbH");
  // mbAllIndex has to bring the access lists along with the index data. An entry may be empty, so
  // it is tested before it is read.
  EXPECT_TRUE(std::any_of(hits.sords.begin(), hits.sords.end(),
                          [](const std::optional<ix::Sord>& s) { return s && !s->aclItems.empty(); }));

  config::TClassification deliveries("");
  deliveries.GetMask()->SetMaskId(12);
  ix::FindResult page =
      elo_->IXPort->findFirstSords(*elo_->SessionClientInfo, elo_->BuildFindInfo(deliveries), 50, sordZ);
  // Copied, because page is overwritten by each following answer while the id of the search has to
  // last until the end.
  const std::string searchId = page.searchId;
  std::set<int> ids;
  std::vector<size_t> pageSizes;
  // received is both the running total and the offset of the next page: 0, then 50, then 100. The
  // third page brings 30 entries and moreResults false, which ends the loop at 130.
  for (int received = 0;;) {
    pageSizes.push_back(page.sords.size());
    // value() throws on an empty entry, so a gap in a page fails the test instead of being passed
    // over.
    for (const std::optional<ix::Sord>& s : page.sords) ids.insert(s.value().id);
    received += static_cast<int>(page.sords.size());
    if (!page.moreResults) break;
    page = elo_->IXPort->findNextSords(*elo_->SessionClientInfo, searchId, received, 50, sordZ);
  }
  EXPECT_EQ(pageSizes, (std::vector<size_t>{50, 50, 30}));
  // The set drops duplicates. 130 different ids from 2001 to 2130 fill that range exactly, so the
  // pages neither overlap nor leave anything out.
  EXPECT_EQ(ids.size(), 130u);
  EXPECT_EQ(*ids.begin(), 2001);
  EXPECT_EQ(*ids.rbegin(), 2130);
}

TEST_F(DemoServerTest, CheckoutDocGivesTheAddressAndTheMaskLines) {
  Login(*elo_);
  const ix::IXServicePortC& c = *elo_->IXConstants;
  // The selector decides which parts of the answer are filled: mbDocument brings the document with
  // its address, mbAll below brings the mask. The same document is therefore checked out twice,
  // with the NO lock both times.
  const ix::EditInfo one = elo_->IXPort->checkoutDoc(*elo_->SessionClientInfo, "1020", "",
                                                     c.Select("EDIT_INFO", "mbDocument"), c.Select("LOCK", "NO"));
  ASSERT_TRUE(one.document);
  ASSERT_FALSE(one.document->docs.empty());
  EXPECT_EQ(one.document->docs[0].url, server_.base + "doc/1020");
  const ix::EditInfo all = elo_->IXPort->checkoutDoc(*elo_->SessionClientInfo, "1020", "",
                                                     c.Select("EDIT_INFO", "mbAll"), c.Select("LOCK", "NO"));
  ASSERT_TRUE(all.mask);
  ASSERT_EQ(all.mask->lines.size(), 5u);
  EXPECT_EQ(all.mask->lines[0].value().name_, "Rechnungsnummer");
}

TEST_F(DemoServerTest, SelectorsWithOtherMembersInAnotherOrderGoBackAsTheirTypesListThem) {
  // A newer server: its selectors carry members this program does not know (one an object) in another order,
  // and it refuses a selector with members its type does not have or a multi-reference nothing refers to.
  ASSERT_TRUE(server_.Control("{\"action\": \"selectors\", \"style\": \"extended\"}"));
  std::string error;
  elo_->LoadMaskLines("Rechnung", error);  // createSord with EditInfoZ, checkoutDocMask with DocMaskZ and LockZ
  ASSERT_EQ(error, "");
  EXPECT_EQ(elo_->MaskLines.size(), 5u);
  std::vector<std::string> groups;
  int userId = 0;
  ix::KeyIdList keys;
  elo_->LoadUserGroups("root", groups, userId, keys);  // checkoutUsers with CheckoutUsersZ and LockZ
  EXPECT_EQ(groups.size(), 3u);
  const ix::IXServicePortC& c = *elo_->IXConstants;
  config::TClassification deliveries("");
  deliveries.GetMask()->SetMaskId(12);
  const ix::FindResult first = elo_->IXPort->findFirstSords(*elo_->SessionClientInfo, elo_->BuildFindInfo(deliveries),
                                                            50, c.Select("SORD", "mbAllIndex"));
  const ix::FindResult next =
      elo_->IXPort->findNextSords(*elo_->SessionClientInfo, first.searchId, 50, 50, c.Select("SORD", "mbAllIndex"));
  EXPECT_EQ(next.sords.size(), 50u);
  const ix::EditInfo doc = elo_->IXPort->checkoutDoc(*elo_->SessionClientInfo, "1020", "",
                                                     c.Select("EDIT_INFO", "mbAll"), c.Select("LOCK", "NO"));
  EXPECT_TRUE(doc.mask);

  // The members this program does not know must be dropped when a selector is sent back, in
  // whichever request it goes out.
  for (const std::string& post : Posts())
    for (const char* unknown : {"guid", "lockName", "origin", "SelectorOrigin"})
      EXPECT_FALSE(Contains(post, unknown)) << post;
  // Each selector with the received changedMembers (3) and bset, in the order its type lists them.
  const struct {
    const char* operation;
    const char* accessor;
    const char* type;
  } sent[] = {{"createSord", "EditInfoZ_4", "EditInfoZ"},
              {"createSord", "sordZ", "SordZ"},
              {"checkoutDocMask", "DocMaskZ_3", "DocMaskZ"},
              {"checkoutDocMask", "LockZ_4", "LockZ"},
              {"checkoutUsers", "CheckoutUsersZ_3", "CheckoutUsersZ"},
              {"checkoutUsers", "LockZ_4", "LockZ"},
              {"findFirstSords", "SordZ_4", "SordZ"},
              {"findNextSords", "SordZ_5", "SordZ"},
              {"checkoutDoc", "EditInfoZ_4", "EditInfoZ"},
              {"checkoutDoc", "sordZ", "SordZ"},
              {"checkoutDoc", "LockZ_5", "LockZ"}};
  for (const auto& s : sent) {
    SCOPED_TRACE(std::string(s.operation) + " " + s.accessor);
    // The text fixes the type and the order changedMembers before bset, and stops where the value
    // of bset begins, since that differs from selector to selector.
    const std::string object =
        "\"" + std::string(s.accessor) + "\": {\"@type\": \"" + s.type + "\", \"changedMembers\": \"3\", \"bset\": \"";
    int found = 0;
    for (const std::string& post : Posts())
      if (Contains(post, "\"operation\": \"" + std::string(s.operation) + "\""))
        found += Contains(post, object) ? 1 : 0;
    // At least one, not exactly one: an operation can be sent more than once, as checkoutUsers is
    // in a single user lookup, with a different selector each time.
    EXPECT_GE(found, 1);
  }
}

TEST_F(DemoServerTest, EveryInjectedFaultIsAClearErrorAndTheNextCallWorks) {
  platform::HttpLimits limits;
  // Shorter than the 4 seconds of the delay fault below, so that case ends by the client's
  // time-out. The other cases fail without waiting for it.
  limits.totalTimeout = 1500ms;
  auto elo = MakeSession(limits);
  Login(*elo);
  struct Case {
    std::string kind;
    std::string error;
  };
  const std::string server = server_.base.substr(7, server_.base.size() - 8);  // 127.0.0.1:PORT
  for (const Case& c :
       {Case{"delay", "Zeitüberschreitung: " + server + " hat nicht innerhalb von 1500 ms geantwortet"},
        Case{"http500", "Der Indexserver hat die Anfrage createSord mit dem HTTP-Status 500 beantwortet"},
        Case{"soapfault", "Demo-Fehler"}, Case{"notxml", "Die Antwort des Indexservers ist kein gültiges XML"},
        Case{"close", "Der Server " + server + " hat die Verbindung vor dem Ende der Antwort geschlossen"}}) {
    SCOPED_TRACE(c.kind);
    // The fault is tied to createSord, so the alive call that LoadMaskNames sends first still
    // succeeds and the session stays open. It strikes one request.
    ASSERT_TRUE(server_.Control("{\"action\": \"fault\", \"kind\": \"" + c.kind +
                                "\", \"operation\": \"createSord\", \"seconds\": 4}"));
    std::string error;
    elo->LoadMaskNames(error);
    // Compares just the beginning, because details may follow the expected text.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    // From the second case on, the list held nine masks before this call; a failed load must not
    // leave them standing.
    EXPECT_TRUE(elo->MaskNames.empty());
    // Nothing is reset in between: the same session and transport must recover from the fault on
    // their own, also after a broken connection.
    elo->LoadMaskNames(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(elo->MaskNames.size(), 9u);
  }
}

TEST_F(DemoServerTest, ACallIsCutOffAtTheDeadlineOverRealHttp) {
  Login(*elo_);
  ASSERT_TRUE(
      server_.Control("{\"action\": \"fault\", \"kind\": \"delay\", \"operation\": \"createSord\", \"seconds\": 5}"));
  // Set after the login, so the 800 ms cover the calls below. The server would answer after 5
  // seconds.
  elo_->PortClient->SetDeadline(platform::Deadline(clock_, clock_.Now() + 800ms));
  std::string error;
  elo_->LoadMaskNames(error);
  // The text must be that of the deadline and not of a transport time-out, so that the two can be
  // told apart.
  EXPECT_EQ(error, ix::DeadlineExceeded().what());
  EXPECT_EQ(server_.Count("createSord"), 1);
  elo_->LoadMaskNames(error);  // after the deadline nothing more is sent
  EXPECT_EQ(server_.Count("createSord"), 1);
  // An expired deadline stays in force until it is replaced or removed; without this line the next
  // call would fail as well.
  elo_->PortClient->SetDeadline(std::nullopt);
  elo_->LoadMaskNames(error);
  EXPECT_EQ(error, "");
}

TEST_F(DemoServerTest, FaultsOnTheWsdlFailTheLogin) {
  struct Case {
    std::string kind;
    std::string error;
  };
  const std::string wsdl = "Die WSDL unter " + server_.base + "ix?WSDL konnte nicht geladen werden: ";
  // A WSDL that could not be fetched and one that was fetched but cannot be used have different
  // messages. For a closed connection the expected text stops where the transport's own message
  // begins.
  for (const Case& c : {Case{"http500", wsdl + "HTTP-Status 500"}, Case{"close", wsdl + "Der Server "},
                        Case{"notxml", "Die WSDL unter " + server_.base + "ix?WSDL ist nicht verwendbar: "}}) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(server_.Control("{\"action\": \"fault\", \"kind\": \"" + c.kind + "\", \"operation\": \"WSDL\"}"));
    std::string error;
    EXPECT_FALSE(elo_->Login(error));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_FALSE(elo_->Connected);
  }
  // After three failed attempts the same session object can still log in.
  Login(*elo_);
}

TEST_F(DemoServerTest, AMovedWsdlIsFoundThroughUpToFiveRedirects) {
  // Registered by path alone: a request for /alt/ix?WSDL finds the entry for /alt/ix. Registering
  // a path again replaces its target, which the cases at the end rely on.
  auto redirect = [this](const std::string& path, const std::string& location, int status = 301) {
    return server_.Control("{\"action\": \"redirect\", \"path\": \"" + path + "\", \"location\": \"" + location +
                           "\", \"status\": " + std::to_string(status) + "}");
  };
  ASSERT_TRUE(redirect("/alt/ix", "/ix?WSDL"));
  elo_->WSDLLocation = server_.base + "alt/";
  Login(*elo_);
  std::vector<std::string> gets;
  // Cuts each line down to what starts at its path, so that the checks below can compare from the
  // beginning.
  for (const std::string& line : Log())
    if (Contains(line, "\"method\": \"GET\"")) gets.push_back(line.substr(line.find("\"path\"")));
  ASSERT_EQ(gets.size(), 2u);
  // rfind with position 0 looks for a match at the start only, so 0 means the line begins with
  // this path.
  EXPECT_EQ(gets[0].rfind("\"path\": \"/alt/ix?WSDL\"", 0), 0u) << gets[0];
  EXPECT_EQ(gets[1].rfind("\"path\": \"/ix?WSDL\"", 0), 0u) << gets[1];

  // A chain of five, every kind of redirect, relative and absolute.
  const int statuses[] = {301, 302, 303, 307, 308};
  // Builds r1 to r5, with the statuses 301, 302, 303 and 307 for the first four steps. The
  // locations are relative to the redirecting address: ../r2/ix?WSDL seen from /r1/ix is
  // /r2/ix?WSDL. The fifth step is absolute and uses 308.
  for (int i = 1; i <= 4; ++i)
    ASSERT_TRUE(
        redirect("/r" + std::to_string(i) + "/ix", "../r" + std::to_string(i + 1) + "/ix?WSDL", statuses[i - 1]));
  ASSERT_TRUE(redirect("/r5/ix", server_.base + "ix?WSDL", 308));
  elo_->WSDLLocation = server_.base + "r1";
  Login(*elo_);

  ASSERT_TRUE(redirect("/r6/ix", server_.base + "ix?WSDL"));  // one more is too many
  const std::string failed = "Die WSDL unter " + server_.base + "r1/ix?WSDL konnte nicht geladen werden: ";
  const std::string deadPort = "http://127.0.0.1:" + std::to_string(ixtest::LoopbackServer::UnusedPort()) + "/ix?WSDL";
  const std::string secure = "https://" + server_.base.substr(7) + "ix?WSDL";  // the demo server speaks no TLS
  const struct {
    std::string location;
    std::string start;  // of the error
    std::string end;
  } cases[] = {
      {"/r6/ix?WSDL", failed + "mehr als 5 Weiterleitungen, zuletzt nach " + server_.base + "ix?WSDL", ""},
      {"ftp://127.0.0.1/ix?WSDL", failed + "die Weiterleitung zeigt auf \"ftp://127.0.0.1/ix?WSDL\"", ""},
      {deadPort, failed + "Die Verbindung zu 127.0.0.1:", "(weitergeleitet nach " + deadPort + ")"},
      {secure, failed, "(weitergeleitet nach " + secure + ")"},
  };
  // Steps r1 to r4 stay as they are; each case changes the target of r5, so the error arises after
  // five redirects were followed or at the fifth. The messages name the configured address first,
  // and a failing target at the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    ASSERT_TRUE(redirect("/r5/ix", c.location));
    std::string error;
    EXPECT_FALSE(elo_->Login(error));
    EXPECT_EQ(error.substr(0, c.start.size()), c.start) << error;
    // std::min keeps the subtraction from wrapping around when the error is shorter than the
    // expected end. An empty end gives an empty substring and so matches.
    EXPECT_EQ(error.substr(error.size() - std::min(error.size(), c.end.size())), c.end) << error;
  }
}

TEST_F(DemoServerTest, ServerThatIsNotThereFailsTheLoginWithTheTransportsText) {
  const std::string port = std::to_string(ixtest::LoopbackServer::UnusedPort());
  elo_->WSDLLocation = "http://127.0.0.1:" + port;
  std::string error;
  EXPECT_FALSE(elo_->Login(error));
  // Compares the whole text: the session puts the WSDL address in front and passes the transport's
  // reason on unchanged.
  EXPECT_EQ(error, "Die WSDL unter http://127.0.0.1:" + port +
                       "/ix?WSDL konnte nicht geladen werden: Die Verbindung zu 127.0.0.1:" + port +
                       " wurde abgelehnt");
}

}  // namespace
