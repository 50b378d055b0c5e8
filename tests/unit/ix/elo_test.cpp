// The session: login with its logout rule and WSDL address, keep-alive, the two lists, the user lookup.
#include <gtest/gtest.h>

#include <type_traits>

#include "fake_index_server.h"
#include "ix/elo.h"

namespace {

using searchtest::FakePort;
using searchtest::FakePortClient;
using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

// Runs the session against a fake port that writes each call into port_.log as a line such as
// alive(T1), so a test can compare which calls went out, in what order and with which ticket. Time
// moves only when a test sets the clock.
class EloTest : public ::testing::Test {
 protected:
  EloTest() : elo_(std::make_unique<FakePortClient>(port_), clock_) {
    elo_.WSDLLocation = "http://127.0.0.1:8080/ix-archiv";
    WithCredentials(elo_);
  }

  // The account the fake server lets in.
  static void WithCredentials(ix::TElo& elo) {
    elo.UserName = "ixuser";
    elo.Password = "geheim";
  }

  // Opens the session, with ticket T1 on a fresh port, and empties the log so that a test's
  // expectations hold just the calls made afterwards.
  void LoggedIn() {
    std::string error;
    ASSERT_TRUE(elo_.Login(error)) << error;
    port_.log.clear();
  }

  // Builds an answer to createSord. The pairs are name first, as the session's list is compared,
  // while ix::MaskName takes the id first.
  static ix::EditInfo Masks(const std::vector<std::pair<std::string, int>>& names) {
    ix::EditInfo e;
    for (const auto& [name, id] : names) e.maskNames.push_back(ix::MaskName{id, name});
    return e;
  }

  // The start of a login up to the login call itself. getServerInfo and getConstants also belong
  // to a login but carry the ticket it returned, so tests that need them append them with T1, T2
  // or their own ticket.
  const Calls kLoginCalls = {"wsdl http://127.0.0.1:8080/ix-archiv/ix?WSDL", "port IXServicePortIFPort",
                             "service IndexServer", "login(de/DE/,ixuser,geheim,lumivo for Velbrook,)"};

  FakePort port_;
  testing_support::ManualClock clock_;
  // Declared after port_ and clock_, so it is destroyed before both.
  ix::TElo elo_;
};

TEST_F(EloTest, StartsClosed) {
  EXPECT_FALSE(elo_.Connected);
  EXPECT_EQ(elo_.TicketLifetime, 600);
  // The expiry starts at the current time, not 600 seconds ahead, although the lifetime is already
  // 600.
  EXPECT_EQ(elo_.TicketExpiry, clock_.now);
  EXPECT_EQ(elo_.IXPort, &port_);
  EXPECT_FALSE(elo_.SessionClientInfo);
  EXPECT_FALSE(elo_.IXConstants);
  EXPECT_TRUE(elo_.MaskNames.empty());
  EXPECT_TRUE(elo_.MaskLines.empty());
}

TEST_F(EloTest, LoginOpensTheSessionWithTheServersClientInfo) {
  port_.onLogin = [](const std::string&, const std::string&) {
    ix::LoginResult r;
    r.clientInfo.emplace();
    r.clientInfo->ticket = "SRV";
    r.ticketLifetime = 77;
    return r;
  };
  // A text from an earlier failure must be cleared by a successful login.
  std::string error = "old";
  ASSERT_TRUE(elo_.Login(error));
  EXPECT_EQ(error, "");
  Calls expected = kLoginCalls;
  // The two calls after login already carry the server's ticket, so the client information is
  // replaced before they are sent.
  expected.insert(expected.end(), {"getServerInfo(SRV)", "getConstants(SRV)"});
  EXPECT_EQ(port_.log, expected);
  EXPECT_TRUE(elo_.Connected);
  EXPECT_EQ(elo_.TicketLifetime, 77);
  // Counted from the session's clock: the lifetime of 77 seconds is added to the current time.
  EXPECT_EQ(elo_.TicketExpiry, clock_.now + 77s);
  ASSERT_TRUE(elo_.SessionClientInfo);
  EXPECT_EQ(elo_.SessionClientInfo->ticket, "SRV");
  ASSERT_TRUE(elo_.IXLoginResult);
  EXPECT_EQ(elo_.IXLoginResult->ticketLifetime, 77);
  ASSERT_TRUE(elo_.IXConstants);
  EXPECT_EQ(elo_.IXConstants->Int("ACCESS", "LUR_READ"), 4097);
}

TEST_F(EloTest, WsdlAddressGetsOneSlashBeforeIxWsdl) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:8080/ix-archiv", "http://127.0.0.1:8080/ix-archiv/ix?WSDL"},
      {"http://127.0.0.1:8080/ix-archiv/", "http://127.0.0.1:8080/ix-archiv/ix?WSDL"},
      {"", "ix?WSDL"},
  };
  for (const auto& [configured, expected] : cases) {
    // The previous round may have left the session open. Its logout would otherwise come first in
    // the log, where the WSDL address is expected; clearing the log afterwards removes this one.
    elo_.Logout();
    port_.log.clear();
    elo_.WSDLLocation = configured;
    std::string error;
    elo_.Login(error);
    EXPECT_EQ(port_.log.at(0), "wsdl " + expected);
  }
}

TEST_F(EloTest, LoginOnAnOpenSessionLogsOutUnlessTheExpiryIsWithinOneSecond) {
  struct Case {
    // How far the clock stands past the expiry; negative means the ticket is still valid.
    std::chrono::milliseconds nowMinusExpiry;
    bool logout;
  };
  // The limit lies at two full seconds on either side: 1999 ms counts as near the expiry and sends
  // no logout, 2000 ms sends one. This fits a distance cut to whole seconds, where 1999 ms becomes
  // 1. A ticket long expired, here by 3600 seconds, still gets its logout.
  for (const Case& c : {Case{-1800s, true}, Case{-2000ms, true}, Case{-1999ms, false}, Case{0ms, false},
                        Case{1999ms, false}, Case{2s, true}, Case{3600s, true}}) {
    SCOPED_TRACE(c.nowMinusExpiry.count());
    // Logs in again on the session of the previous round, so any logout this causes is cleared
    // from the log before the case begins.
    LoggedIn();
    const std::string oldTicket = elo_.SessionClientInfo->ticket;
    clock_.now = elo_.TicketExpiry + c.nowMinusExpiry;
    std::string error;
    ASSERT_TRUE(elo_.Login(error));
    Calls expected;
    if (c.logout) expected.push_back("logout(" + oldTicket + ")");
    expected.insert(expected.end(), kLoginCalls.begin(), kLoginCalls.end());
    // Compares just the head of the log; behind it come the two calls with the new ticket, which
    // changes from round to round.
    EXPECT_EQ(Calls(port_.log.begin(), port_.log.begin() + static_cast<long>(expected.size())), expected);
  }
}

TEST_F(EloTest, LoginOnAClosedSessionSendsNoLogout) {
  std::string error;
  elo_.Login(error);
  EXPECT_EQ(port_.log.at(0), kLoginCalls.at(0));
}

TEST_F(EloTest, RefusedLoginClosesAndKeepsTheEarlierConstants) {
  LoggedIn();
  // The address alone would not notice new constants assigned into the same object, so a copied
  // text is compared as well.
  const ix::IXServicePortC* const constantsBefore = &*elo_.IXConstants;
  const std::string bsetBefore = elo_.IXConstants->Select("LOCK", "NO").Member("bset")->text;
  port_.onLogin = [](const std::string&, const std::string&) -> ix::LoginResult {
    throw ix::IxError("Benutzername oder Kennwort ist falsch");
  };
  clock_.Advance(10s);
  std::string error;
  EXPECT_FALSE(elo_.Login(error));
  EXPECT_EQ(error, "Benutzername oder Kennwort ist falsch");
  EXPECT_FALSE(elo_.Connected);
  ASSERT_TRUE(elo_.IXConstants);
  EXPECT_EQ(&*elo_.IXConstants, constantsBefore);
  EXPECT_EQ(elo_.IXConstants->Select("LOCK", "NO").Member("bset")->text, bsetBefore);
  // The client information of the refused attempt stays: language and country only.
  ASSERT_TRUE(elo_.SessionClientInfo);
  EXPECT_EQ(elo_.SessionClientInfo->language, "de");
  EXPECT_EQ(elo_.SessionClientInfo->country, "DE");
  EXPECT_EQ(elo_.SessionClientInfo->ticket, "");
}

TEST_F(EloTest, FailureAfterLoginLeavesTheServersClientInfoAndSendsNoLogout) {
  // The login call itself succeeds here and a later step fails. The session then counts as closed,
  // yet the ticket stays in SessionClientInfo and is not logged out.
  port_.onGetConstants = []() -> ix::IXServicePortC { throw ix::IxError("Demo-Fehler"); };
  std::string error;
  EXPECT_FALSE(elo_.Login(error));
  EXPECT_EQ(error, "Demo-Fehler");
  EXPECT_FALSE(elo_.Connected);
  EXPECT_EQ(elo_.SessionClientInfo->ticket, "T1");
  EXPECT_FALSE(elo_.IXConstants);
  EXPECT_EQ(port_.log.back(), "getConstants(T1)");
}

TEST_F(EloTest, LoginAnswerWithoutClientInfoIsAFailure) {
  port_.onLogin = [](const std::string&, const std::string&) { return ix::LoginResult{}; };
  std::string error;
  EXPECT_FALSE(elo_.Login(error));
  EXPECT_NE(error.find("keine Sitzungsdaten"), std::string::npos);
  // The missing client information is noticed before getServerInfo, so login is the last call.
  EXPECT_EQ(port_.log.back().substr(0, 6), "login(");
}

TEST_F(EloTest, WhatRemainsAfterAFailureAtEachStep) {
  struct Case {
    const char* step;
    std::string sessionTicket;  // the client information left in SessionClientInfo
    // True from the clientInfo step on: the login result and its times are stored before the
    // client information in it is checked.
    bool newLoginResult;        // IXLoginResult, TicketLifetime and TicketExpiry of the new login
    const char* error;
  };
  for (const Case& c : {Case{"login", "", false, "Fehler bei login"},
                        Case{"clientInfo", "", true, "Die Anmeldung am Indexserver lieferte keine Sitzungsdaten"},
                        Case{"getServerInfo", "T2", true, "Fehler bei getServerInfo"},
                        Case{"getConstants", "T2", true, "Fehler bei getConstants"}}) {
    SCOPED_TRACE(c.step);
    // A port and a session for each case, so that tickets start at T1 and positions in the log can
    // be counted.
    FakePort port;
    ix::TElo elo(std::make_unique<FakePortClient>(port), clock_);
    WithCredentials(elo);
    std::string error;
    ASSERT_TRUE(elo.Login(error)) << error;
    const auto firstExpiry = elo.TicketExpiry;
    // Sets the two expiries apart: the old one is 1800 seconds after the start, a new one 10 + 900
    // = 910 seconds after it.
    clock_.Advance(10s);
    // A std::string, so that the comparisons in the lambdas look at the text and not at pointers.
    const std::string step = c.step;
    port.onLogin = [&](const std::string&, const std::string&) {
      if (step == "login") throw ix::IxError("Fehler bei login");
      ix::LoginResult r;
      // Only the ticket is set; language stays empty, which later shows whether the server's
      // client information or the client's own is in the session.
      if (step != "clientInfo") r.clientInfo.emplace().ticket = "T2";
      r.ticketLifetime = 900;
      return r;
    };
    port.onGetServerInfo = [&] {
      if (step == "getServerInfo") throw ix::IxError("Fehler bei getServerInfo");
    };
    // Throws in all cases, but is reached just in the last one, since the earlier failures end the
    // login before it.
    port.onGetConstants = [&]() -> ix::IXServicePortC { throw ix::IxError("Fehler bei getConstants"); };

    EXPECT_FALSE(elo.Login(error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(elo.Connected);
    EXPECT_EQ(port.log.at(6), "logout(T1)");  // the open session was closed first
    ASSERT_TRUE(elo.SessionClientInfo);
    EXPECT_EQ(elo.SessionClientInfo->ticket, c.sessionTicket);
    // "de" comes from the client information the session prepares for the login. Once the server's
    // T2 has replaced it, language is empty, so it was replaced as a whole and not merged.
    EXPECT_EQ(elo.SessionClientInfo->language, c.sessionTicket.empty() ? "de" : "");
    ASSERT_TRUE(elo.IXLoginResult);
    // 1800 is the lifetime from the first login; it stays when the login call itself fails.
    EXPECT_EQ(elo.TicketLifetime, c.newLoginResult ? 900 : 1800);
    EXPECT_EQ(elo.TicketExpiry, c.newLoginResult ? clock_.now + 900s : firstExpiry);
    EXPECT_EQ(elo.IXLoginResult->ticketLifetime, c.newLoginResult ? 900 : 1800);
    ASSERT_TRUE(elo.IXConstants);  // the previous session's constants stay
    EXPECT_EQ(elo.IXConstants->Int("ACCESS", "LUR_READ"), 4097);
  }
}

TEST_F(EloTest, LogoutEndsTheSessionEvenWhenTheServerFails) {
  LoggedIn();
  // A server error during logout is swallowed, and the session is closed all the same.
  port_.onLogout = [] { throw ix::IxError("weg"); };
  elo_.Logout();
  EXPECT_EQ(port_.log, Calls{"logout(T1)"});
  EXPECT_FALSE(elo_.Connected);
  EXPECT_FALSE(elo_.SessionClientInfo);
  port_.log.clear();
  // A closed session has no ticket to give back, so nothing is sent.
  elo_.Logout();
  EXPECT_TRUE(port_.log.empty());
}

TEST_F(EloTest, KeepAliveRenewsTheTicketOrLogsInAgain) {
  elo_.KeepAlive();
  EXPECT_TRUE(port_.log.empty());  // closed: no call

  LoggedIn();
  clock_.Advance(100s);
  elo_.KeepAlive();
  EXPECT_EQ(port_.log, Calls{"alive(T1)"});
  // The expiry moves to 1800 seconds from now, not 1800 seconds from the login 100 seconds
  // earlier.
  EXPECT_EQ(elo_.TicketExpiry, clock_.now + 1800s);

  port_.log.clear();
  port_.onAlive = [] { throw ix::IxError("Ticket ungültig"); };
  elo_.KeepAlive();
  // When alive fails, keep-alive runs a normal login. The session still counts as open and its
  // expiry is far off, so that login begins with a logout of T1.
  Calls expected = {"alive(T1)", "logout(T1)"};
  expected.insert(expected.end(), kLoginCalls.begin(), kLoginCalls.end());
  expected.insert(expected.end(), {"getServerInfo(T2)", "getConstants(T2)"});
  EXPECT_EQ(port_.log, expected);
  EXPECT_TRUE(elo_.Connected);

  port_.onLogin = [](const std::string&, const std::string&) -> ix::LoginResult { throw ix::IxError("aus"); };
  // alive still throws from above and now the login fails too. The failure does not leave
  // KeepAlive as an exception; it shows in Connected alone.
  elo_.KeepAlive();
  EXPECT_FALSE(elo_.Connected);
}

TEST_F(EloTest, LoadMaskNamesLogsInAndSortsByUpperCasedCodePoints) {
  port_.onCreateSord = [] {
    return Masks({{"beta", 1}, {"Alpha", 2}, {"Zahlen", 3}, {"alpha", 4}, {"Ärzte", 5}, {"Alphabet", 6}});
  };
  std::string error = "old";
  elo_.LoadMaskNames(error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(port_.log.back(), "createSord(T1,,,7004)");
  std::vector<std::pair<std::string, int>> got;
  for (const auto& m : elo_.MaskNames) got.emplace_back(m.Name, m.Id);
  // Alpha and alpha are equal in upper case and come out in the order they arrived. Alphabet
  // follows as the longer text, and Ärzte stands after Zahlen because Ä is the greater code point.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                     {"Alpha", 2}, {"alpha", 4}, {"Alphabet", 6}, {"beta", 1}, {"Zahlen", 3}, {"Ärzte", 5}}));

  // An open session is checked with alive instead of a login, and the list is fetched again
  // although it is already filled.
  port_.log.clear();
  elo_.LoadMaskNames(error);
  EXPECT_EQ(port_.log, (Calls{"alive(T1)", "createSord(T1,,,7004)"}));
}

TEST_F(EloTest, LoadMaskNamesFailuresLeaveTheListEmpty) {
  // Fills the list first, so that the empty list after the failure shows it was cleared.
  port_.onCreateSord = [] { return Masks({{"a", 1}}); };
  std::string error;
  elo_.LoadMaskNames(error);
  ASSERT_EQ(elo_.MaskNames.size(), 1u);

  port_.onCreateSord = []() -> ix::EditInfo { throw ix::IxError("Keine Berechtigung"); };
  elo_.LoadMaskNames(error);
  EXPECT_EQ(error, "Keine Berechtigung");
  EXPECT_TRUE(elo_.MaskNames.empty());

  // With the session closed, loading begins with a login; when that fails, createSord is not
  // tried.
  elo_.Logout();
  port_.log.clear();
  port_.onLogin = [](const std::string&, const std::string&) -> ix::LoginResult { throw ix::IxError("Server weg"); };
  elo_.LoadMaskNames(error);
  EXPECT_EQ(error, "Server weg");
  EXPECT_EQ(port_.log.back().substr(0, 6), "login(");  // no further call
}

TEST_F(EloTest, LoadMaskLinesWithAnEmptyNameOnlyClears) {
  elo_.MaskLines = {{"a", "b"}};
  std::string error = "old";
  // An empty name is settled locally: no login, no alive, and the old error text goes as well.
  elo_.LoadMaskLines("", error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(elo_.MaskLines.empty());
  EXPECT_TRUE(port_.log.empty());
}

TEST_F(EloTest, LoadMaskLinesFetchesTheMaskListOnlyWhenEmpty) {
  port_.onCreateSord = [] { return Masks({{"Rechnung", 9}}); };
  port_.onCheckoutDocMask = [](const std::string&) {
    // The line with empty name and key keeps its place in the result, so positions in MaskLines
    // match those in the mask.
    return ix::DocMask{{ix::DocMaskLine{"Nummer", "NR"}, ix::DocMaskLine{"", ""}, ix::DocMaskLine{"Datum", "DAT"}}};
  };
  std::string error;
  elo_.LoadMaskLines("Rechnung", error);
  EXPECT_EQ(error, "");
  // Looks at the last two calls, since the login that LoadMaskLines made comes before them.
  EXPECT_EQ(Calls(port_.log.end() - 2, port_.log.end()),
            (Calls{"createSord(T1,,,7004)", "checkoutDocMask(T1,Rechnung,7003,7007)"}));
  EXPECT_EQ(elo_.MaskLines,
            (std::vector<std::pair<std::string, std::string>>{{"Nummer", "NR"}, {"", ""}, {"Datum", "DAT"}}));

  port_.log.clear();
  // The mask list is filled now, so createSord is left out and alive plus the request for the
  // lines remain.
  elo_.LoadMaskLines("Rechnung", error);
  EXPECT_EQ(port_.log, (Calls{"alive(T1)", "checkoutDocMask(T1,Rechnung,7003,7007)"}));
}

TEST_F(EloTest, LoadMaskLinesKeepsTheMaskListsErrorWhenTheLinesLoad) {
  LoggedIn();
  // Failing to read the mask list does not stop the lines from being requested. The caller can
  // therefore get an error text together with usable lines.
  port_.onCreateSord = []() -> ix::EditInfo { throw ix::IxError("Masken nicht lesbar"); };
  port_.onCheckoutDocMask = [](const std::string&) { return ix::DocMask{{ix::DocMaskLine{"Nummer", "NR"}}}; };
  std::string error;
  elo_.LoadMaskLines("Rechnung", error);
  EXPECT_EQ(error, "Masken nicht lesbar");
  EXPECT_EQ(elo_.MaskLines.size(), 1u);

  port_.onCheckoutDocMask = [](const std::string&) -> ix::DocMask { throw ix::IxError("Maske unbekannt"); };
  // The mask list is still empty, so its request fails again as well; the later error, from the
  // lines, replaces it.
  elo_.LoadMaskLines("Rechnung", error);
  EXPECT_EQ(error, "Maske unbekannt");
  EXPECT_TRUE(elo_.MaskLines.empty());
}

TEST_F(EloTest, ListsStayThroughLogoutAndAFailedLogin) {
  port_.onCreateSord = [] { return Masks({{"Rechnung", 9}}); };
  port_.onCheckoutDocMask = [](const std::string&) { return ix::DocMask{{ix::DocMaskLine{"Nummer", "NR"}}}; };
  std::string error;
  elo_.LoadMaskLines("Rechnung", error);
  ASSERT_EQ(elo_.MaskNames.size(), 1u);
  ASSERT_EQ(elo_.MaskLines.size(), 1u);
  // Ending the session leaves both lists as they were, and so does a login that fails: they are
  // emptied by the load calls, not by the state of the session.
  elo_.Logout();
  port_.onLogin = [](const std::string&, const std::string&) -> ix::LoginResult { throw ix::IxError("aus"); };
  EXPECT_FALSE(elo_.Login(error));
  EXPECT_EQ(elo_.MaskNames.size(), 1u);
  EXPECT_EQ(elo_.MaskLines.size(), 1u);
}

TEST_F(EloTest, LoadUserGroupsCollectsGroupsAndSortedUniqueKeys) {
  LoggedIn();
  port_.onCheckoutUsers = [](const std::string& id) {
    // Two users answer to the name, and the first one counts: id 21 with keys 7 and 10. Key 1 of
    // the second does not appear in the result.
    if (id == "anna") return std::vector<ix::UserInfo>{{21, {7, 10}}, {99, {1}}};
    return std::vector<ix::UserInfo>{{30, {9, 7}}, {4, {}}, {31, {10, 100}}};
  };
  std::vector<std::string> groups = {"stale"};
  int userId = 0;
  ix::KeyIdList keys = {"stale"};
  elo_.LoadUserGroups("anna", groups, userId, keys);
  // The second request asks with the id found by the first, and with a different selector.
  EXPECT_EQ(port_.log, (Calls{"checkoutUsers(T1,[anna],7001,7007)", "checkoutUsers(T1,[21],7002,7007)"}));
  EXPECT_EQ(userId, 21);
  EXPECT_EQ(groups, (std::vector<std::string>{"30", "4", "31"}));
  // The user's keys 7 and 10 are joined with 9, 7, 10 and 100 from the groups, each kept once.
  // They sort as text, so "100" stands before "7". A group without keys, such as 4, still appears
  // among the groups.
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), (std::vector<std::string>{"10", "100", "7", "9"}));
}

TEST_F(EloTest, LoadUserGroupsForAnUnknownNameOrAFailure) {
  LoggedIn();
  std::vector<std::string> groups = {"stale"};
  int userId = 0;
  ix::KeyIdList keys = {"stale"};
  elo_.LoadUserGroups("niemand", groups, userId, keys);
  // No user was found, so there is no id to ask the groups for and the second request is left out.
  EXPECT_EQ(port_.log.size(), 1u);
  EXPECT_EQ(userId, -1);
  EXPECT_TRUE(groups.empty());
  EXPECT_TRUE(keys.empty());

  port_.onCheckoutUsers = [](const std::string& id) {
    if (id == "anna") return std::vector<ix::UserInfo>{{21, {7}}};
    throw ix::IxError("Fehler");
  };
  // The first request succeeds and the one for 21 throws. What was found until then stays: the id
  // and the user's own keys, with no groups.
  elo_.LoadUserGroups("anna", groups, userId, keys);
  EXPECT_EQ(userId, 21);
  EXPECT_TRUE(groups.empty());
  EXPECT_EQ(keys, ix::KeyIdList{"7"});

  // Without a session there are no constants: nothing is sent, nothing escapes.
  ix::TElo fresh(std::make_unique<FakePortClient>(port_), clock_);
  port_.log.clear();
  // Unlike the two load calls for masks, this lookup does not log in by itself. It still resets
  // the id left from the call before to -1.
  fresh.LoadUserGroups("anna", groups, userId, keys);
  EXPECT_EQ(userId, -1);
  EXPECT_TRUE(port_.log.empty());
}

TEST_F(EloTest, DestructionMakesNoCall) {
  {
    ix::TElo other(std::make_unique<FakePortClient>(port_), clock_);
    WithCredentials(other);
    std::string error;
    ASSERT_TRUE(other.Login(error)) << error;
    // Cleared while the session is open, so a logout sent by the destructor would be the one line
    // in the log.
    port_.log.clear();
  }
  EXPECT_TRUE(port_.log.empty());
}

TEST_F(EloTest, PartsAreThereOnlyWhileASessionIsOpen) {
  const auto expectNoSession = [this](const char* when) {
    try {
      elo_.Parts();
      // Without this a call that does not throw would pass unnoticed.
      ADD_FAILURE() << when << ": parts without a session";
    } catch (const ix::IxError& e) {
      EXPECT_STREQ(e.what(), "Keine Sitzung mit dem Indexserver") << when;
    }
  };
  expectNoSession("before the login");
  LoggedIn();
  // The port is handed on as the very object the client holds, not as a copy.
  const ix::SessionParts parts = elo_.Parts();
  EXPECT_EQ(&parts.port, &port_);
  EXPECT_EQ(parts.clientInfo.ticket, "T1");
  EXPECT_EQ(parts.constants.Int("ACCESS", "LUR_READ"), 4097);
  elo_.Logout();
  expectNoSession("after the logout");
}

// A client whose port is not there until `ready` (one that has to load something first).
class LatePortClient final : public ix::PortClient {
 public:
  // All calls go straight through to the fake client; Port() alone is held back.
  explicit LatePortClient(FakePort& port) : inner_(port) {}
  bool ready = false;
  void SetWSDLLocation(const std::string& address) override { inner_.SetWSDLLocation(address); }
  void SetPort(const std::string& portName) override { inner_.SetPort(portName); }
  void SetService(const std::string& serviceName) override { inner_.SetService(serviceName); }
  ix::IXServicePortIF& Port() override {
    if (!ready) throw ix::IxError("Der Port des Indexservers ist nicht bekannt");
    return inner_.Port();
  }
  void SetDeadline(std::optional<platform::Deadline> deadline) override { inner_.SetDeadline(deadline); }
  void Abort() override { inner_.Abort(); }
  void Resume() override { inner_.Resume(); }

 private:
  FakePortClient inner_;
};

TEST_F(EloTest, AClientWithoutItsPortFailsTheLoginNotTheConstruction) {
  auto client = std::make_unique<LatePortClient>(port_);
  // Taken before the move, after which client is null. It stays valid because the object itself
  // does not move and the session keeps it alive.
  LatePortClient& late = *client;
  std::unique_ptr<ix::TElo> elo;
  ASSERT_NO_THROW(elo = std::make_unique<ix::TElo>(std::move(client), clock_));
  WithCredentials(*elo);
  // The constructor swallows the error from Port() and leaves a null pointer, so IXPort must not
  // be used before a login has succeeded.
  EXPECT_EQ(elo->IXPort, nullptr);
  std::string error;
  EXPECT_FALSE(elo->Login(error));
  EXPECT_EQ(error, "Der Port des Indexservers ist nicht bekannt");
  EXPECT_FALSE(elo->Connected);
  // The missing port ends the attempt before a login request is made.
  EXPECT_EQ(port_.CountOf("login"), 0);

  late.ready = true;
  // Login asks the client for its port again, so the same session works once the port is there and
  // IXPort is filled in late.
  EXPECT_TRUE(elo->Login(error)) << error;
  EXPECT_EQ(elo->IXPort, &port_);
}

// IXPort points into the SOAP client: the session's client can never be swapped for another.
static_assert(!std::is_assignable_v<decltype((std::declval<ix::TElo&>().PortClient)), std::unique_ptr<ix::PortClient>>);

}  // namespace
