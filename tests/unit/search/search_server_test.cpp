// The search run against the demo Index server over real HTTP (libcurl natively, WinHTTP under Wine): the
// hit list page's look-ups side by side on further connections, and a stop that cuts a request in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "demo_server.h"
#include "ix/port_client.h"
#include "platform/http.h"
#include "search/search_run.h"
#include "search_template.h"
#include "temp_folder.h"

namespace {

using search::SearchOutcome;
using namespace std::chrono_literals;

constexpr int kInvoiceMask = 11;  // "Rechnung" of the sample archive; line 1 is "Kunde"

class SearchServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = ixtest::DemoServer::FromEnvironment();
    ASSERT_FALSE(server_.base.empty()) << "no demo Index server: run the program through run-with-server";
    ASSERT_TRUE(server_.Control("{\"action\": \"reset\"}"));
    session_ = std::make_unique<ix::TElo>(ix::MakePortClient(platform::MakeHttpTransport()), clock_);
    session_->WSDLLocation = server_.base;
    session_->UserName = ixtest::kDemoUser;
    session_->Password = ixtest::kDemoPassword;
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", kInvoiceMask, {{1, true}});
  }

  // "Lindqvist GmbH": eleven hits, all of them visible to the archive's administrator.
  search::SearchRunResult Run(search::RunControl* control, bool furtherConnections) {
    const search::FindOptions find{[] { return 100; }, [] { return std::string("Administrator"); }};
    search::SearchRunHooks hooks;
    hooks.openInBrowser = [this](const std::string& address) { opened_.push_back(address); };
    hooks.control = control;
    if (furtherConnections) hooks.makePortClient = [] { return ix::MakePortClient(platform::MakeHttpTransport()); };
    return search::RunSearch(*session_, *template_, {{1, "Kunde", "Lindqvist GmbH"}}, find,
                             {folder_.Dir(), folder_.Dir()}, hooks);
  }

  std::string Page() const { return folder_.Read("VistrelIndex.html"); }

  ixtest::DemoServer server_;
  platform::SystemClock clock_;
  std::unique_ptr<ix::TElo> session_;
  testing_support::TempFolder folder_;
  std::unique_ptr<config::TClassification> template_;
  std::vector<std::string> opened_;
};

TEST_F(SearchServerTest, LookUpsOnFurtherConnectionsWriteThePageTheyWriteOneByOne) {
  ASSERT_EQ(Run(nullptr, false).outcome, SearchOutcome::HitList);
  const std::string oneByOne = Page();
  ASSERT_TRUE(server_.Control("{\"action\": \"reset\"}"));

  search::RunControl control;
  const auto result = Run(&control, true);
  EXPECT_EQ(result.outcome, SearchOutcome::HitList);
  EXPECT_EQ(result.hitCount, 11u);
  EXPECT_EQ(Page(), oneByOne);
  EXPECT_EQ(server_.Count("checkoutDoc"), 11);
  EXPECT_EQ(server_.Count("WSDL"), 1) << "the further connections share the session's";
  EXPECT_EQ(control.Progress().checked, 11u);
  EXPECT_EQ(control.Progress().total, 11u);
}

// A server that refuses a look-up beside others (as a SOAP engine that cannot take calls side by side
// answers now and then): the look-up is made again on the session's connection and the page is whole.
TEST_F(SearchServerTest, ALookUpRefusedBesideOthersIsMadeAgainAndThePageIsWhole) {
  ASSERT_EQ(Run(nullptr, false).outcome, SearchOutcome::HitList);
  const std::string oneByOne = Page();
  ASSERT_TRUE(server_.Control("{\"action\": \"reset\"}"));
  ASSERT_TRUE(
      server_.Control("{\"action\": \"fault\", \"kind\": \"soapfault\", \"operation\": \"checkoutDoc\", "
                      "\"text\": \"java.util.ConcurrentModificationException\"}"));
  const auto result = Run(nullptr, true);
  EXPECT_EQ(result.outcome, SearchOutcome::HitList) << result.message;
  EXPECT_EQ(Page(), oneByOne);
  // The refused one again, and the look-ups the refusal cut on the further connections (up to three).
  EXPECT_GE(server_.Count("checkoutDoc"), 12);
  EXPECT_LE(server_.Count("checkoutDoc"), 15);
}

// The server holds the first four document look-ups until the stop: all four reach it, so the look-ups
// run side by side over the transport, not one after the other.
TEST_F(SearchServerTest, FourLookUpsAreAtTheServerAtOnce) {
  ASSERT_TRUE(
      server_.Control("{\"action\": \"fault\", \"kind\": \"delay\", \"operation\": \"checkoutDoc\", \"count\": 4, "
                      "\"seconds\": 3600}"));
  search::RunControl control;
  search::SearchRunResult result;
  std::thread run([&] { result = Run(&control, true); });
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (server_.Count("checkoutDoc") < 4 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(10ms);
  const int held = server_.Count("checkoutDoc");
  control.Cancel();
  run.join();
  EXPECT_EQ(held, 4) << "look-ups the server held at once";
  EXPECT_EQ(result.outcome, SearchOutcome::Cancelled);
}

// The server holds the first document look-up; the stop cuts it, the run ends without a word, and the
// next run logs in anew and gets its page.
TEST_F(SearchServerTest, AStopCutsTheLookUpTheServerHolds) {
  ASSERT_TRUE(server_.Control(
      "{\"action\": \"fault\", \"kind\": \"delay\", \"operation\": \"checkoutDoc\", \"seconds\": 3600}"));
  search::RunControl control;
  search::SearchRunResult result;
  std::thread run([&] { result = Run(&control, true); });
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (server_.Count("checkoutDoc") == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(10ms);
  const bool held = server_.Count("checkoutDoc") > 0;
  control.Cancel();
  run.join();
  ASSERT_TRUE(held) << "no look-up reached the server";
  EXPECT_EQ(result.outcome, SearchOutcome::Cancelled);
  EXPECT_EQ(result.message, "");
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(session_->Connected);

  const int logins = server_.Count("login");
  EXPECT_EQ(Run(nullptr, true).outcome, SearchOutcome::HitList);
  EXPECT_EQ(server_.Count("login"), logins + 1);
  EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
