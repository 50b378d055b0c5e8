// The session over the demo Index server's JSON interface over real HTTP (libcurl natively, WinHTTP under
// Wine): the login's cookie and header on every later call, also from a further connection, the server's
// exceptions, and the faults it injects.
#include <gtest/gtest.h>

#include "demo_server.h"
#include "ix/elo.h"
#include "ix/port_client.h"

namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of `"key": "` up to the next quote in a log line ("" when the line has none).
std::string ValueIn(const std::string& line, const std::string& key) {
  // The log is expected to have a space after the colon; without it nothing is found and the
  // result is empty.
  const std::string start = "\"" + key + "\": \"";
  const std::size_t at = line.find(start);
  if (at == std::string::npos) return {};
  const std::size_t from = at + start.size();
  // Without a closing quote find gives npos, and substr then takes the rest of the line.
  return line.substr(from, line.find('"', from) - from);
}

class JsonDemoServerTest : public ::testing::Test {
 protected:
  // The order matters: the control call needs a server address, and the log length is read after
  // the reset so that JsonCalls leaves out the lines before it.
  void SetUp() override {
    server_ = ixtest::DemoServer::FromEnvironment();
    ASSERT_FALSE(server_.base.empty()) << "no demo Index server: run the program through run-with-server";
    ASSERT_TRUE(server_.Control("{\"action\": \"reset\"}"));
    logStart_ = server_.LogLines().size();
    elo_ = MakeSession();
  }

  std::unique_ptr<ix::TElo> MakeSession(platform::HttpLimits limits = {}) {
    auto elo = std::make_unique<ix::TElo>(ix::MakePortClient(platform::MakeHttpTransport(limits)), clock_);
    // The base address already ends in a slash, so the path is appended without one.
    elo->WSDLLocation = server_.base + "ix-Demo/rest";
    elo->UserName = ixtest::kDemoUser;
    elo->Password = ixtest::kDemoPassword;
    return elo;
  }

  void Login(ix::TElo& elo) {
    std::string error;
    ASSERT_TRUE(elo.Login(error)) << error;
  }

  // The JSON calls the server received since the test began.
  std::vector<std::string> JsonCalls() const {
    std::vector<std::string> lines = server_.LogLines();
    // If the log has become shorter than it was at the start, std::min keeps the erase within the
    // vector, and the result is empty.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(logStart_, lines.size())));
    std::vector<std::string> calls;
    for (const std::string& line : lines)
      if (Contains(line, "\"interface\": \"json\"")) calls.push_back(line);
    return calls;
  }

  ixtest::DemoServer server_;
  platform::SystemClock clock_;
  std::unique_ptr<ix::TElo> elo_;
  size_t logStart_ = 0;
};

TEST_F(JsonDemoServerTest, EveryCallAfterTheLoginGoesInItsSessionAlsoFromAFurtherConnection) {
  Login(*elo_);
  std::string error;
  elo_->LoadMaskLines("Rechnung", error);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(elo_->MaskLines.empty());
  std::vector<std::string> groups;
  int userId = 0;
  ix::KeyIdList keys;
  elo_->LoadUserGroups("Administrator", groups, userId, keys);
  EXPECT_GT(userId, -1);
  auto further = ix::MakePortClient(platform::MakeHttpTransport());
  elo_->PrepareClient(*further);
  // A copy: the session lets go of its own at the logout.
  const ix::ClientInfo clientInfo = elo_->Parts().clientInfo;
  further->Port().alive(clientInfo);
  elo_->Logout();

  const std::vector<std::string> calls = JsonCalls();
  // Also protects front() and back() below, which need entries to look at.
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(ValueIn(calls.front(), "operation"), "login");
  EXPECT_EQ(ValueIn(calls.front(), "cookie"), "");
  std::string sessionCookie;
  for (std::size_t i = 1; i < calls.size(); ++i) {
    SCOPED_TRACE(calls[i]);
    const std::string cookie = ValueIn(calls[i], "cookie");
    EXPECT_TRUE(Contains(cookie, "JSESSIONID="));
    EXPECT_NE(ValueIn(calls[i], "elo-approved"), "");
    // The first call after the login sets the value that the later ones, the further connection's
    // alive and the logout included, must repeat.
    if (i == 1) sessionCookie = cookie;
    EXPECT_EQ(cookie, sessionCookie);
  }
  EXPECT_EQ(ValueIn(calls.back(), "operation"), "logout");
  // After the logout the session is gone, for the further connection too.
  EXPECT_THROW(further->Port().alive(clientInfo), ix::IxError);
}

TEST_F(JsonDemoServerTest, AWrongPasswordShowsTheServersText) {
  elo_->Password = "falsch";
  std::string error;
  EXPECT_FALSE(elo_->Login(error));
  EXPECT_EQ(error, "[ELOIX:2001]Anmeldung fehlgeschlagen: Benutzername oder Kennwort ist falsch.");
  EXPECT_FALSE(elo_->Connected);
}

TEST_F(JsonDemoServerTest, AnUnknownSessionIsTheServersErrorAndKeepAliveLogsInAgain) {
  Login(*elo_);
  ASSERT_TRUE(server_.Control("{\"action\": \"expire-tickets\"}"));
  const ix::SessionParts session = elo_->Parts();
  try {
    // Calls the port directly, past the session's own handling, so the server's error arrives here
    // as an exception.
    session.port.alive(session.clientInfo);
    ADD_FAILURE() << "an expired session answered";
  } catch (const ix::IxError& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, 12), "[ELOIX:2001]") << e.what();
  }
  // KeepAlive meets the same expired ticket but recovers by logging in again, so the session is
  // connected and the mask names load afterwards.
  elo_->KeepAlive();
  EXPECT_TRUE(elo_->Connected);
  std::string error;
  elo_->LoadMaskNames(error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(elo_->MaskNames.size(), 9u);
}

TEST_F(JsonDemoServerTest, EveryInjectedFaultIsAClearErrorAndTheNextCallWorks) {
  platform::HttpLimits limits;
  // Shorter than the four seconds asked for with the fault, so the delay case ends in the client's
  // own timeout.
  limits.totalTimeout = 1500ms;
  auto elo = MakeSession(limits);
  Login(*elo);
  struct Case {
    std::string kind;
    std::string error;
  };
  const std::string server = server_.base.substr(7, server_.base.size() - 8);  // 127.0.0.1:PORT
  const std::string unreadable = "Die Antwort des Indexservers auf createSord ist nicht lesbar: ";
  for (const Case& c :
       {Case{"delay", "Zeitüberschreitung: " + server + " hat nicht innerhalb von 1500 ms geantwortet"},
        Case{"http500", "Der Indexserver hat die Anfrage createSord mit dem HTTP-Status 500 beantwortet"},
        Case{"soapfault", "Demo-Fehler"}, Case{"notxml", unreadable + "sie ist kein gültiges JSON (Stelle 0)"},
        Case{"noresult", unreadable + "sie enthält weder ein Ergebnis noch einen Fehler"},
        Case{"close", "Der Server " + server + " hat die Verbindung vor dem Ende der Antwort geschlossen"}}) {
    SCOPED_TRACE(c.kind);
    // Naming createSord keeps the fault off the alive calls that go before it when the mask names
    // are loaded.
    ASSERT_TRUE(server_.Control("{\"action\": \"fault\", \"kind\": \"" + c.kind +
                                "\", \"operation\": \"createSord\", \"seconds\": 4, \"text\": \"Demo-Fehler\"}"));
    std::string error;
    elo->LoadMaskNames(error);
    // Compares the beginning, so that text after the expected words does not matter.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_TRUE(elo->MaskNames.empty());
    // There is no control call in between: the fault hit one request and is used up, and the
    // session has survived it. The old text is still in error, so the empty string also shows that
    // LoadMaskNames clears it.
    elo->LoadMaskNames(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(elo->MaskNames.size(), 9u);
  }
}

}  // namespace
