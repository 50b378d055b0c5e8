// A search run that a RunControl stops, and the hit list page's document look-ups side by side: over the
// fake Index server, whose calls a test can hold until it lets them go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "fake_index_server.h"
#include "search/search_run.h"
#include "search_template.h"
#include "temp_folder.h"

namespace {

using search::MessageKind;
using search::SearchOutcome;
using searchtest::kLurRead;
using searchtest::kTypeUser;
using namespace std::chrono_literals;

// How long a test waits for something that should happen at once before it calls it a failure.
constexpr auto kPatience = 10s;

// A SOAP client of the run's further connections: the fake's, remembering the bound it was given.
class LaneClient final : public ix::PortClient {
 public:
  LaneClient(searchtest::FakePort& port, std::atomic<int>& bounded) : inner_(port), bounded_(bounded) {}
  void SetWSDLLocation(const std::string& address) override { inner_.SetWSDLLocation(address); }
  void SetPort(const std::string& portName) override { inner_.SetPort(portName); }
  void SetService(const std::string& serviceName) override { inner_.SetService(serviceName); }
  ix::IXServicePortIF& Port() override { return inner_.Port(); }
  void SetDeadline(std::optional<platform::Deadline> deadline) override {
    if (deadline) ++bounded_;
    inner_.SetDeadline(deadline);
  }
  void Abort() override { inner_.Abort(); }
  void Resume() override { inner_.Resume(); }

 private:
  searchtest::FakePortClient inner_;
  std::atomic<int>& bounded_;
};

class SearchRunControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    template_ = searchtest::MakeTemplate(folder_.Dir(), "Rechnungen", 3, {{0, true, "alt"}});
    fake_.port.users["anna"] = ix::UserInfo{5, {}};
    fake_.port.documentMaskLines = {{"Kunde", "KD"}};
  }

  void AddObjects(int count) {
    for (int id = 1; id <= count; ++id) {
      fake_.port.objects.push_back(searchtest::Object(id, {{kLurRead, 5, kTypeUser}}));
      fake_.port.documentUrls[id] = "http://archiv/" + std::to_string(id);
    }
  }

  search::SearchRunResult Run(search::RunControl* control, bool furtherConnections) {
    search::FindOptions find{[] { return 1000; }, [] { return std::string("anna"); }};
    search::SearchRunHooks hooks;
    hooks.openInBrowser = [this](const std::string& address) { opened_.push_back(address); };
    hooks.releaseMarkedSearch = [this] { ++released_; };
    hooks.control = control;
    if (furtherConnections)
      hooks.makePortClient = [this]() -> std::unique_ptr<ix::PortClient> {
        ++clientsMade_;
        return std::make_unique<LaneClient>(fake_.port, bounded_);
      };
    return search::RunSearch(*fake_.session, *template_, {{0, "Kunde", "Müller"}}, find, {userDir_, folder_.Dir()},
                             hooks);
  }

  std::string Page() const { return testing_support::TempFolder::ReadAbsolute(userDir_ + "VistrelIndex.html"); }

  testing_support::TempFolder folder_;
  testing_support::TempFolder user_;
  std::string userDir_ = user_.Dir() + "seiten" + platform::kPathDelimiter;
  searchtest::FakeSession fake_;
  std::unique_ptr<config::TClassification> template_;
  std::vector<std::string> opened_;
  int released_ = 0;
  std::atomic<int> clientsMade_{0};
  std::atomic<int> bounded_{0};
};

// A stop request at any request of the run: the request it meets fails as a cut one would, and the run
// ends there without a word, with nothing opened and the session closed, so that the next run logs in.
TEST_F(SearchRunControlTest, AStopAtEveryStageEndsTheRunCancelledAndTheNextRunLogsInAnew) {
  const struct {
    const char* stage;
    const char* operation;
    int occurrence;  // the how-manieth call of the operation meets the stop
    int objects;
    bool furtherConnections;
  } cases[] = {
      {"login", "login", 1, 3, false},
      {"constants of the login", "getConstants", 1, 3, false},
      {"find", "findFirstSords", 1, 3, false},
      {"next page", "findNextSords", 1, 60, false},
      {"keep-alive between pages", "alive", 1, 60, false},
      {"user look-up", "checkoutUsers", 1, 3, false},
      {"single hit's document", "checkoutDoc", 1, 1, false},
      {"document look-ups", "checkoutDoc", 2, 3, false},
      {"overlapped document look-ups", "checkoutDoc", 3, 9, true},
  };
  int caseNumber = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    userDir_ = user_.Dir() + "fall" + std::to_string(++caseNumber) + platform::kPathDelimiter;  // no page yet
    fake_.port.objects.clear();
    fake_.port.documentUrls.clear();
    AddObjects(c.objects);
    opened_.clear();
    released_ = 0;
    search::RunControl control;
    std::atomic<int> seen{0};  // look-ups on further connections arrive side by side
    size_t callsAtStop = 0;
    fake_.port.onArrival = [&](const std::string& operation, const std::string&) {
      if (operation == c.operation && ++seen == c.occurrence) {
        if (!c.furtherConnections) callsAtStop = fake_.port.calls.size();  // else other calls are under way
        control.Cancel();
      }
    };
    const auto result = Run(&control, c.furtherConnections);
    fake_.port.onArrival = nullptr;

    // Side by side, other look-ups may be on their way when the stop comes.
    if (c.furtherConnections)
      EXPECT_GE(seen.load(), c.occurrence) << "the stage was reached";
    else
      EXPECT_EQ(seen.load(), c.occurrence) << "the stage was reached";
    EXPECT_EQ(result.outcome, SearchOutcome::Cancelled);
    EXPECT_EQ(result.messageKind, MessageKind::None);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.opened, "");
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(released_, 1);
    EXPECT_FALSE(platform::FileExists(userDir_ + "VistrelIndex.html"));
    EXPECT_FALSE(fake_.session->Connected);
    if (!c.furtherConnections) {
      EXPECT_EQ(fake_.port.calls.size(), callsAtStop) << "no request after the stop";
    }

    const size_t loginsBefore = static_cast<size_t>(fake_.port.CountOf("login"));
    const auto again = Run(nullptr, c.furtherConnections);
    EXPECT_EQ(again.outcome, c.objects == 1 ? SearchOutcome::Document : SearchOutcome::HitList);
    EXPECT_EQ(static_cast<size_t>(fake_.port.CountOf("login")), loginsBefore + 1);
    EXPECT_FALSE(fake_.port.Aborted()) << "the session's connection is usable again";
  }
}

TEST_F(SearchRunControlTest, AStopBeforeTheRunAsksTheServerNothing) {
  AddObjects(2);
  search::RunControl control;
  control.Cancel();
  const auto result = Run(&control, true);
  EXPECT_EQ(result.outcome, SearchOutcome::Cancelled);
  EXPECT_TRUE(fake_.port.calls.empty());
  EXPECT_EQ(released_, 1);
}

// A call that hangs is cut from the waiting thread; the run then ends as Cancelled, not with the call's error.
TEST_F(SearchRunControlTest, AStopCutsTheDocumentLookUpInFlight) {
  AddObjects(1);
  search::RunControl control;
  std::promise<void> arrived;
  bool cut = false;
  fake_.port.onArrival = [&](const std::string& operation, const std::string&) {
    if (operation != "checkoutDoc") return;
    arrived.set_value();
    cut = fake_.port.WaitForAbort(kPatience);
  };
  search::SearchRunResult result;
  std::thread run([&] { result = Run(&control, false); });
  ASSERT_EQ(arrived.get_future().wait_for(kPatience), std::future_status::ready);
  control.Cancel();
  run.join();
  EXPECT_TRUE(cut) << "the waiting call was cut";
  EXPECT_EQ(result.outcome, SearchOutcome::Cancelled);
  EXPECT_EQ(result.message, "");
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(released_, 1);
}

// The page's look-ups go out on four connections at once (the session's and three more, each bounded by
// the run's time limit); the page is the one the look-ups one after another write, and the progress
// reaches every hit.
TEST_F(SearchRunControlTest, TheDocumentLookUpsRunOnFourConnectionsAndKeepThePagesOrder) {
  AddObjects(10);
  fake_.port.documentUrls.erase(4);  // a hit without a document keeps its place empty
  ASSERT_EQ(Run(nullptr, false).outcome, SearchOutcome::HitList);
  const std::string oneByOne = Page();

  std::mutex mutex;
  std::condition_variable changed;
  int inFlight = 0, mostInFlight = 0;
  bool allFourMet = false;
  std::set<std::string> looked;
  search::RunControl control;
  size_t totalWhileLooking = 0;
  fake_.port.onArrival = [&](const std::string& operation, const std::string& objId) {
    if (operation != "checkoutDoc") return;
    std::unique_lock<std::mutex> lock(mutex);
    looked.insert(objId);
    totalWhileLooking = control.Progress().total;
    mostInFlight = std::max(mostInFlight, ++inFlight);
    if (inFlight == 4) allFourMet = true;
    changed.notify_all();
    // The first four wait for each other: only look-ups that run side by side ever meet.
    changed.wait_for(lock, kPatience, [&] { return allFourMet; });
    --inFlight;
  };
  const auto result = Run(&control, true);
  fake_.port.onArrival = nullptr;

  EXPECT_EQ(result.outcome, SearchOutcome::HitList);
  EXPECT_TRUE(allFourMet);
  EXPECT_EQ(mostInFlight, 4);
  EXPECT_EQ(clientsMade_, 3);
  EXPECT_EQ(bounded_, 3);
  EXPECT_EQ(looked.size(), 10u);
  EXPECT_EQ(Page(), oneByOne);
  EXPECT_EQ(totalWhileLooking, 10u);
  EXPECT_EQ(control.Progress().checked, 10u);
  EXPECT_EQ(control.Progress().total, 10u);
}

// Two hits fail, the later one first: the page reports the earlier one, with the server's text.
TEST_F(SearchRunControlTest, OverlappedLookUpsReportTheFirstFailureInHitOrder) {
  AddObjects(8);
  std::mutex mutex;
  std::condition_variable changed;
  bool laterFailed = false;
  fake_.port.onArrival = [&](const std::string& operation, const std::string& objId) {
    if (operation != "checkoutDoc") return;
    std::unique_lock<std::mutex> lock(mutex);
    if (objId == "5") {
      laterFailed = true;
      changed.notify_all();
      throw ix::IxError("Objekt 5 gesperrt");
    }
    if (objId == "2") {
      changed.wait_for(lock, kPatience, [&] { return laterFailed; });
      throw ix::IxError("Objekt 2 gesperrt");
    }
  };
  const auto result = Run(nullptr, true);
  fake_.port.onArrival = nullptr;
  EXPECT_TRUE(laterFailed);
  EXPECT_EQ(result.outcome, SearchOutcome::BrowserError);
  EXPECT_EQ(result.message, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nObjekt 2 gesperrt");
  EXPECT_TRUE(opened_.empty());
}

// The run's time limit holds the further connections as well: the run ends out of time, nothing opened.
TEST_F(SearchRunControlTest, OverlappedLookUpsEndWithTheRunsTimeLimit) {
  AddObjects(40);
  fake_.port.timePerCall = 10s;  // the find takes six calls; the limit runs out during the look-ups
  const auto result = Run(nullptr, true);
  EXPECT_EQ(result.outcome, SearchOutcome::SearchFailed);
  EXPECT_EQ(result.message, std::string("Die Suche ist fehlgeschlagen:\r\n") + search::kSearchTimedOutText);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(bounded_, 3);
  EXPECT_LT(fake_.port.CountOf("checkoutDoc"), 40);
}

}  // namespace
