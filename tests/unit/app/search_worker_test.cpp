/*
 * Tests the worker that carries out a search on another thread and hands its end back to the
 * window thread. The test thread plays the window thread: it starts a run, waits until the run
 * stands at the gate, acts, opens the gate, waits for the wake-up and calls HandBack(), which
 * delivers the end to the callback. The gate stands in for a slow server and the manual clock for
 * passing time, so no test depends on real delays to get its order right.
 */
#include "app/search_worker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "gate.h"
#include "manual_clock.h"

namespace {

using app::SearchRunEnd;
using app::SearchWorker;
using search::RunControl;
using search::SearchOutcome;
using search::SearchRunResult;

class SearchWorkerTest : public ::testing::Test {
 protected:
  // A run that reports a little progress, waits at the gate and then ends with a hit list.
  SearchWorker::Run HeldRun() {
    return [this](RunControl& control) {
      control.Report({3, 250});
      gate_.Pass();
      // Read after the gate, so a cancel made while the run is held is seen here.
      sawCancel_ = control.Cancelled();
      SearchRunResult result;
      result.outcome = SearchOutcome::HitList;
      return result;
    };
  }
  SearchWorker::Ended Record() {
    // Notes the thread it is called on, which lets a test check that the end arrives on the thread
    // that called HandBack().
    return [this](SearchRunEnd end) {
      endedOn_ = std::this_thread::get_id();
      ends_.push_back(std::move(end));
    };
  }
  // The window thread: waits for the worker's wake-up and collects the end.
  void HandBackWhenWoken() {
    ASSERT_TRUE(wakeUps_.WaitForNext()) << "the run never ended";
    worker_.HandBack();
  }

  testing_support::ManualClock clock_;
  testing_support::Gate gate_;
  testing_support::WakeUps wakeUps_;
  // Declared after the clock, the gate and the wake-ups, so that it is destroyed before them.
  SearchWorker worker_{clock_, [this] { wakeUps_.Wake(); }};
  std::vector<SearchRunEnd> ends_;
  std::thread::id endedOn_;
  bool sawCancel_ = false;
};

TEST_F(SearchWorkerTest, TheRunGoesOnElsewhereAndItsEndIsHandedBackToTheCallingThread) {
  ASSERT_TRUE(worker_.Start(HeldRun(), Record()));
  ASSERT_TRUE(gate_.WaitUntilReached());
  EXPECT_TRUE(worker_.Running());
  worker_.HandBack();
  EXPECT_TRUE(ends_.empty()) << "a hand-back before the end neither waits nor ends anything";
  // The refused run may leave no trace either: one single end is counted below.
  EXPECT_FALSE(worker_.Start(HeldRun(), Record())) << "one search at a time";

  gate_.Open();
  HandBackWhenWoken();
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].result.outcome, SearchOutcome::HitList);
  EXPECT_FALSE(ends_[0].cancelled);
  EXPECT_FALSE(ends_[0].error);
  EXPECT_EQ(endedOn_, std::this_thread::get_id());
  EXPECT_FALSE(worker_.Running());

  // The gate is still open from the first run, so this one passes without being released.
  ASSERT_TRUE(worker_.Start(HeldRun(), Record())) << "the next search may start";
  HandBackWhenWoken();
  EXPECT_EQ(ends_.size(), 2u);
}

TEST_F(SearchWorkerTest, ACancelReachesTheRunAndMarksItsEnd) {
  ASSERT_TRUE(worker_.Start(HeldRun(), Record()));
  ASSERT_TRUE(gate_.WaitUntilReached());
  // Cancelled while the run is held and has set no cutter, so the gate still has to be opened by
  // hand.
  worker_.Cancel();
  gate_.Open();
  HandBackWhenWoken();
  EXPECT_TRUE(sawCancel_);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_TRUE(ends_[0].cancelled) << "even when the run went on to its end";
}

TEST_F(SearchWorkerTest, WhatEscapesTheRunIsHandedBack) {
  ASSERT_TRUE(
      worker_.Start([](RunControl&) -> SearchRunResult { throw std::runtime_error("kein Speicher"); }, Record()));
  HandBackWhenWoken();
  ASSERT_EQ(ends_.size(), 1u);
  // Has to stop the test on failure, since rethrowing a null exception pointer is undefined.
  ASSERT_TRUE(ends_[0].error);
  EXPECT_THROW(std::rethrow_exception(ends_[0].error), std::runtime_error);
}

TEST_F(SearchWorkerTest, TheProgressWindowIsDueAfterASecondOfSearching) {
  EXPECT_FALSE(worker_.ProgressWindowDue());
  ASSERT_TRUE(worker_.Start(HeldRun(), Record()));
  ASSERT_TRUE(gate_.WaitUntilReached());
  // 999 ms are not enough and one more makes the window due, so the limit of 1000 ms is inclusive.
  clock_.Advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(worker_.ProgressWindowDue());
  clock_.Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(worker_.ProgressWindowDue());
  // The run reported 3 of 250 before it reached the gate, so the values are certain to be there.
  EXPECT_EQ(worker_.Progress().checked, 3u);
  EXPECT_EQ(worker_.Progress().total, 250u);
  worker_.Cancel();
  EXPECT_FALSE(worker_.ProgressWindowDue()) << "the user is done with a cancelled run";
  gate_.Open();
  HandBackWhenWoken();
  EXPECT_FALSE(worker_.ProgressWindowDue()) << "gone with the run";
}

TEST_F(SearchWorkerTest, ARunStillGoingWhenTheWorkerGoesIsCancelledAndWaitedFor) {
  bool passed = false;
  {
    // Nobody waits for this worker, so it gets no wake-up function. The end of the block destroys
    // it while its run is held.
    SearchWorker worker(clock_, nullptr);
    ASSERT_TRUE(worker.Start(
        [&](RunControl& control) {
          // Set before the wait, so that the cancel finds something to cut. Opening the gate lets
          // Pass() return true; at its deadline it would return false.
          control.SetCutter([this] { gate_.Open(); });  // a cancel cuts the request the run waits for
          passed = gate_.Pass();
          return SearchRunResult{};
        },
        [](SearchRunEnd) {}));
    ASSERT_TRUE(gate_.WaitUntilReached());
  }
  // The run writes this local by reference, and it can be read here because the destructor has
  // waited for the run.
  EXPECT_TRUE(passed) << "the run was cut, not left to its deadline";
}

// The program ends during a run: the run is cut and waited for, it has woken the window thread by then,
// and its end is dropped.
TEST_F(SearchWorkerTest, StopCutsTheRunWaitsForItAndDropsItsEnd) {
  ASSERT_TRUE(worker_.Start(
      [this](RunControl& control) {
        control.SetCutter([this] { gate_.Open(); });
        gate_.Pass();
        return SearchRunResult{};
      },
      Record()));
  ASSERT_TRUE(gate_.WaitUntilReached());
  worker_.Stop();
  EXPECT_FALSE(worker_.Running());
  // Uses up the stopped run's wake-up, so that the wait further down is for the next run.
  ASSERT_TRUE(wakeUps_.WaitForNext());
  worker_.HandBack();
  EXPECT_TRUE(ends_.empty()) << "nothing of the run shows";
  // A stopped worker can be started again, and only the new run's end is recorded.
  ASSERT_TRUE(worker_.Start(HeldRun(), Record()));
  gate_.Open();
  HandBackWhenWoken();
  EXPECT_EQ(ends_.size(), 1u);
}

}  // namespace
