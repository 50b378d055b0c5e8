// A search run that a RunControl stops, and the hit list page's document look-ups side by side: over the
// fake Index server, whose calls a test can hold until it lets them go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "fake_index_server.h"
#include "search/document_lookups.h"
#include "search/run_cutter.h"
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

// What the further connections' cuts reached: a cut of one connection leaves the session's alone.
struct LaneCuts {
  bool WaitForOne(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, limit, [this] { return count > 0; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};

// A SOAP client of the run's further connections: the fake's, remembering the bound it was given; its
// cut is its own (a call already under way at the fake goes on; the test decides what the cut does to it).
class LaneClient final : public ix::PortClient {
 public:
  LaneClient(searchtest::FakePort& port, std::atomic<int>& bounded, LaneCuts& cuts)
      : inner_(port), bounded_(bounded), cuts_(cuts) {}
  void SetWSDLLocation(const std::string& address) override { inner_.SetWSDLLocation(address); }
  void SetPort(const std::string& portName) override { inner_.SetPort(portName); }
  void SetService(const std::string& serviceName) override { inner_.SetService(serviceName); }
  ix::IXServicePortIF& Port() override { return inner_.Port(); }
  void SetDeadline(std::optional<platform::Deadline> deadline) override {
    if (deadline) ++bounded_;
    inner_.SetDeadline(deadline);
  }
  void Abort() override {
    std::lock_guard<std::mutex> lock(cuts_.mutex);
    ++cuts_.count;
    cuts_.changed.notify_all();
  }
  void Resume() override {}

 private:
  searchtest::FakePortClient inner_;
  std::atomic<int>& bounded_;
  LaneCuts& cuts_;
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
        return std::make_unique<LaneClient>(fake_.port, bounded_, laneCuts_);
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
  LaneCuts laneCuts_;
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

// Over the session's connection alone nothing overlaps: a failed look-up fails the page at once.
TEST_F(SearchRunControlTest, OverOneConnectionAFailedLookUpIsNotRepeated) {
  AddObjects(3);
  fake_.port.failCheckoutOf = 2;
  const auto result = Run(nullptr, false);
  EXPECT_EQ(result.outcome, SearchOutcome::BrowserError);
  EXPECT_EQ(result.message, "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nObjekt gesperrt");
  EXPECT_EQ(fake_.port.CountOf("checkoutDoc"), 2);
}

// A constant the server does not send fails the page as it does with one connection, before any look-up,
// on the run's own thread.
TEST_F(SearchRunControlTest, AMissingConstantOfTheLookUpsFailsThePageOnEveryNumberOfConnections) {
  fake_.port.onGetConstants = [] {
    ix::IXServicePortC constants = searchtest::Constants();
    for (ix::WireValue& holder : constants.raw.members)
      if (holder.name == "EDIT_INFO")
        std::erase_if(holder.members, [](const ix::WireValue& member) { return member.name == "mbAll"; });
    return constants;
  };
  AddObjects(5);
  for (const bool furtherConnections : {false, true}) {
    SCOPED_TRACE(furtherConnections ? "further connections" : "the session's connection");
    const auto result = Run(nullptr, furtherConnections);
    EXPECT_EQ(result.outcome, SearchOutcome::BrowserError);
    EXPECT_EQ(result.message,
              "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nDie Konstante EDIT_INFO.mbAll fehlt");
    EXPECT_EQ(fake_.port.CountOf("checkoutDoc"), 0);
    EXPECT_EQ(clientsMade_, 0) << "no further connection for look-ups that cannot start";
  }
}

// A further client that cannot be made leaves the look-ups to the clients made before it, and a stop
// afterwards reaches only clients that still exist.
TEST_F(SearchRunControlTest, AFurtherClientThatCannotBeMadeLeavesTheLookUpsToTheOthers) {
  AddObjects(6);
  std::string error;
  ASSERT_TRUE(fake_.session->Login(error)) << error;
  search::RunControl control;
  search::RunCutter cutter(&control, *fake_.session->PortClient);
  int made = 0;
  const search::LookupLinks links{[&]() -> std::unique_ptr<ix::PortClient> {
                                    if (++made == 2) throw std::runtime_error("Keine Verbindung mehr frei");
                                    return std::make_unique<LaneClient>(fake_.port, bounded_, laneCuts_);
                                  },
                                  &control, &cutter, std::nullopt};
  std::vector<ix::EditInfo> answers;
  try {
    answers = search::CheckoutDocuments(*fake_.session, fake_.port.objects, links);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  control.Cancel();  // reaches the cutter's clients: the session's, and no freed one
  EXPECT_TRUE(fake_.port.Aborted());
  EXPECT_EQ(laneCuts_.count, 0);
  EXPECT_EQ(made, 2);
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers[5].document->docs.front().url, "http://archiv/6");
}

// An engine that cannot take calls side by side: the first four look-ups meet and are all refused. Each
// is looked up again on the session's connection, in hit order, and the rest of the page follows one by
// one there (the engine refuses every look-up that meets another): the page is the one-by-one page.
TEST_F(SearchRunControlTest, LookUpsRefusedSideBySideAreLookedUpAgainOneByOne) {
  AddObjects(10);
  ASSERT_EQ(Run(nullptr, false).outcome, SearchOutcome::HitList);
  const std::string oneByOne = Page();

  std::mutex mutex;
  std::condition_variable changed;
  int met = 0;
  std::vector<std::string> alone;  // the look-ups after the four met, in the order they arrived
  bool allOnTheSessionsConnection = true;
  const std::thread::id sessionLane = std::this_thread::get_id();  // the run's own thread
  search::RunControl control;
  fake_.port.refuseSideBySide = true;
  fake_.port.onArrival = [&](const std::string& operation, const std::string& objId) {
    if (operation != "checkoutDoc") return;
    std::unique_lock<std::mutex> lock(mutex);
    if (met < 4) {
      ++met;
      changed.notify_all();
      changed.wait_for(lock, kPatience, [&] { return met == 4; });
      throw ix::IxError(searchtest::kSideBySideFault);
    }
    alone.push_back(objId);
    if (std::this_thread::get_id() != sessionLane) allOnTheSessionsConnection = false;
  };
  const auto result = Run(&control, true);
  fake_.port.onArrival = nullptr;

  EXPECT_EQ(result.outcome, SearchOutcome::HitList) << result.message;
  EXPECT_EQ(met, 4);
  EXPECT_EQ(alone, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_TRUE(allOnTheSessionsConnection);
  EXPECT_GE(laneCuts_.count, 3) << "the further connections' calls were cut";
  EXPECT_EQ(Page(), oneByOne);
  EXPECT_EQ(control.Progress().checked, 10u);
  EXPECT_EQ(control.Progress().total, 10u);
}

// A look-up that fails again one by one fails the page with its text; the further connections' look-ups
// are cut at once instead of being waited for (here one that would hang until cut), and a stop during
// the look-ups one by one still ends the run with nothing shown.
TEST_F(SearchRunControlTest, ALookUpThatFailsAgainOneByOneFailsThePageAndCutsTheOthersAtOnce) {
  for (const bool stopAlone : {false, true}) {
    SCOPED_TRACE(stopAlone ? "a stop one by one" : "a failure one by one");
    userDir_ = user_.Dir() + (stopAlone ? "stop" : "fehler") + platform::kPathDelimiter;
    fake_.port.objects.clear();
    fake_.port.documentUrls.clear();
    AddObjects(8);
    laneCuts_.count = 0;
    std::mutex mutex;
    std::condition_variable changed;
    int met = 0, lookUpsOfTwo = 0, afterTheFailureAlone = 0;
    bool hungCallCut = false;
    search::RunControl control;
    fake_.port.onArrival = [&](const std::string& operation, const std::string& objId) {
      if (operation != "checkoutDoc") return;
      std::unique_lock<std::mutex> lock(mutex);
      if (lookUpsOfTwo == 2) ++afterTheFailureAlone;
      if (met < 4) {  // hits 1 to 4 under way together
        ++met;
        changed.notify_all();
        changed.wait_for(lock, kPatience, [&] { return met == 4; });
        if (objId == "3") {  // a slow answer: only a cut ends it early
          lock.unlock();
          hungCallCut = laneCuts_.WaitForOne(kPatience);
          if (hungCallCut) throw ix::IxError("Die Anfrage wurde abgebrochen");
          return;
        }
      }
      if (objId == "2") {
        if (++lookUpsOfTwo == 2 && stopAlone) control.Cancel();
        throw ix::IxError("Objekt 2 gesperrt");
      }
    };
    const auto result = Run(&control, true);
    fake_.port.onArrival = nullptr;

    EXPECT_TRUE(hungCallCut);
    EXPECT_EQ(lookUpsOfTwo, 2) << "beside the others, then alone";
    EXPECT_EQ(result.outcome, stopAlone ? SearchOutcome::Cancelled : SearchOutcome::BrowserError);
    EXPECT_EQ(result.message,
              stopAlone ? "" : "Es ist ein Fehler beim Browser aufruf aufgetreten.\r\nObjekt 2 gesperrt");
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(afterTheFailureAlone, 0) << "no look-up after the failure one by one";
    EXPECT_FALSE(platform::FileExists(userDir_ + "VistrelIndex.html"));
  }
}

}  // namespace
