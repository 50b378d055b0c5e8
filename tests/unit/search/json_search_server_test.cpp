// A search over the demo Index server's JSON interface gives what the same search over SOAP gives: the same
// page byte for byte, the same document opened, the same no-hit page; the hit list page's look-ups run on
// further connections in the session's cookies.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_server.h"
#include "ix/port_client.h"
#include "platform/http.h"
#include "search/search_run.h"
#include "search_template.h"
#include "temp_folder.h"

namespace {

using search::SearchOutcome;

// What one run leaves behind for comparison. The page stays empty if the run wrote none, and
// `opened` lists what would have gone to the browser, in order.
struct Outcome {
  SearchOutcome outcome;
  std::size_t hitCount;
  std::string page;
  std::vector<std::string> opened;
};

class JsonSearchServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server runs outside the program and is found through the environment. Without it the
    // assertion stops the test before its body runs.
    server_ = ixtest::DemoServer::FromEnvironment();
    ASSERT_FALSE(server_.base.empty()) << "no demo Index server: run the program through run-with-server";
  }

  // Performs one complete search with a new session, so nothing but the address differs between
  // the SOAP and the JSON run. Its expectations do not end the run; the caller compares the
  // results.
  Outcome Run(const std::string& address, int maskId, search::SearchField field) {
    // The reset comes first, so that the server's counts cover this run alone.
    EXPECT_TRUE(server_.Control("{\"action\": \"reset\"}"));
    // The template's only field carries the tag of the field searched for, which ties the two
    // together.
    const auto templ = searchtest::MakeTemplate(folder_.Dir(), "Vorlage", maskId, {{field.tag, true}});
    ix::TElo session(ix::MakePortClient(platform::MakeHttpTransport()), clock_);
    session.WSDLLocation = address;
    session.UserName = ixtest::kDemoUser;
    session.Password = ixtest::kDemoPassword;
    // The maximum of 200 lies above the largest case, 130 hits, so it never cuts a result short.
    const search::FindOptions find{[] { return 200; }, [] { return std::string("Administrator"); }};
    search::SearchRunHooks hooks;
    Outcome out{};
    // The hook records the address in `out` and starts no browser. It holds a reference, so `out`
    // must outlive the search.
    hooks.openInBrowser = [&out](const std::string& opened) { out.opened.push_back(opened); };
    // Further connections need a client of their own; this hook supplies each with a new
    // transport.
    hooks.makePortClient = [] { return ix::MakePortClient(platform::MakeHttpTransport()); };
    const search::SearchRunResult result =
        search::RunSearch(session, *templ, {field}, find, {folder_.Dir(), folder_.Dir()}, hooks);
    out.outcome = result.outcome;
    out.hitCount = result.hitCount;
    // Both runs write into one folder, so that the pages name the same files; each takes its page away.
    const std::filesystem::path page = std::filesystem::u8path(folder_.Dir() + "VistrelIndex.html");
    if (std::filesystem::exists(page)) {
      out.page = folder_.Read("VistrelIndex.html");
      std::filesystem::remove(page);
    }
    return out;
  }

  ixtest::DemoServer server_;
  platform::SystemClock clock_;
  testing_support::TempFolder folder_;
};

TEST_F(JsonSearchServerTest, EverySearchGivesWhatItGivesOverSoap) {
  struct Case {
    const char* what;
    int mask;
    search::SearchField field;
    SearchOutcome outcome;
    std::size_t hits;
  };
  // The 130 hits of the second case exceed two pages of 50, so the find must also fetch further
  // pages over both interfaces.
  const Case cases[] = {
      {"a hit list page", 11, {1, "Kunde", "Lindqvist GmbH"}, SearchOutcome::HitList, 11},
      {"a hit list over three pages of the find",
       12,
       {0, "Lieferscheinnummer", "LS-2008-*"},
       SearchOutcome::HitList,
       130},
      {"one hit", 11, {0, "Rechnungsnummer", "R-2008-0815"}, SearchOutcome::Document, 1},
      {"no hit", 11, {0, "Rechnungsnummer", "gibt es nicht"}, SearchOutcome::NoHit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome soap = Run(server_.base, c.mask, c.field);
    // The longer path is what selects the JSON interface. This run must come second, because the
    // server counts read below are those of the latest run.
    const Outcome json = Run(server_.base + "ix-Demo/rest/", c.mask, c.field);
    EXPECT_EQ(server_.Count("WSDL"), 0) << "no WSDL over JSON";
    if (c.outcome == SearchOutcome::HitList) {
      // Each hit on the list costs exactly one checkout, even when the look-ups are spread over
      // several connections.
      EXPECT_EQ(server_.Count("checkoutDoc"), static_cast<int>(c.hits));
    }
    EXPECT_EQ(soap.outcome, c.outcome);
    EXPECT_EQ(json.outcome, c.outcome);
    EXPECT_EQ(json.hitCount, c.hits);
    EXPECT_EQ(json.hitCount, soap.hitCount);
    // The fixed results above would not notice a difference in the markup; this compares the pages
    // byte for byte.
    EXPECT_EQ(json.page, soap.page);
    EXPECT_EQ(json.opened, soap.opened);
  }
}

}  // namespace
