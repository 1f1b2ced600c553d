/*
 * Checks how AheadWork shares numbered parts between a worker and the thread that asks for them,
 * counting how often each part is made. Start begins the work for a key, Take hands a part over or
 * leaves it to the asker, and Finish returns once nothing is left to make. The gate on part 0 has
 * to be opened before Finish, or the maker would wait there forever.
 */
#include "content/gen/AheadWork.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ns::content {
namespace {

using State = AheadWork::State;

// Three parts; each made part is its number and key. Part 0 can be held at a gate, so that a
// test decides what the worker is doing when the main thread asks.
class AheadWorkTest : public ::testing::Test {
 protected:
  struct Value {
    int part, key;
  };

  // The count goes up before the gate, so a held part 0 already counts as made once. The maker
  // keeps a pointer to the fixture, which outlives the AheadWork local to a test.
  AheadWork::Maker Maker() {
    return [this](int part, int key) -> AheadWork::Made {
      ++makes[size_t(part)];
      if (part == 0) {
        std::unique_lock<std::mutex> lock(gateMutex);
        entered = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [this] { return open; });
      }
      return std::make_shared<Value>(Value{part, key});
    };
  }
  // Returns at once if part 0 has already been entered, since the flag is never cleared. Without
  // this wait, a test could ask before the worker had begun.
  void WaitUntilPartZeroRuns() {
    std::unique_lock<std::mutex> lock(gateMutex);
    gateChanged.wait(lock, [this] { return entered; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(gateMutex);
    open = true;
    gateChanged.notify_all();
  }
  // Made hides the type, so this cast holds only for parts that came from Maker().
  static const Value* As(const AheadWork::Made& m) { return static_cast<const Value*>(m.get()); }

  // Atomic, because a worker may count while the test thread reads.
  std::array<std::atomic<int>, 3> makes{};
  std::mutex gateMutex;
  std::condition_variable gateChanged;
  bool entered = false, open = false;
};

TEST_F(AheadWorkTest, TheWorkerMakesEveryPartOnceAndEachIsHandedOverOnce) {
  Open();
  AheadWork work(3, Maker());
  work.Start(1, 1);
  work.Finish(1);
  EXPECT_TRUE(work.Ready());
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(work.Peek(p), State::Done);
    const AheadWork::Made m = work.Take(p, 1);
    ASSERT_NE(m, nullptr) << p;
    EXPECT_EQ(As(m)->part, p);
    EXPECT_EQ(work.Take(p, 1), nullptr) << "a part is handed over once";
    EXPECT_EQ(makes[size_t(p)], 1) << p;
  }
}

// The worker takes the parts from 0 upwards, so while it is held at part 0 the later ones are
// untouched. A null from Take means the part now belongs to the asker.
TEST_F(AheadWorkTest, APartAskedForBeforeTheWorkerBeginsItIsLeftToTheAsker) {
  AheadWork work(3, Maker());
  work.Start(1, 1);
  WaitUntilPartZeroRuns();
  // Part 2 has not begun: the asker makes it, and the worker skips it.
  EXPECT_EQ(work.Take(2, 1), nullptr);
  EXPECT_EQ(work.Peek(2), State::Claimed);
  EXPECT_FALSE(work.Ready());
  Open();
  work.Finish(1);
  // Nobody made part 2: the worker passed it over, and this test claimed it without making it.
  EXPECT_EQ(makes[2], 0);
  EXPECT_EQ(makes[1], 1);
}

TEST_F(AheadWorkTest, APartBeingMadeIsWaitedForThenHandedOver) {
  AheadWork work(3, Maker());
  work.Start(1, 1);
  WaitUntilPartZeroRuns();
  EXPECT_EQ(work.Peek(0), State::Running);
  // Take blocks this thread, so another one must open the gate. The delay gives Take time to start
  // waiting; were the gate open sooner, the result would be the same.
  std::thread opener([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Open();
  });
  const AheadWork::Made m = work.Take(0, 1);
  opener.join();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(As(m)->part, 0);
  EXPECT_EQ(makes[0], 1);
}

TEST_F(AheadWorkTest, WhatWasMadeForAnotherKeyIsNotHandedOut) {
  Open();
  AheadWork work(3, Maker());
  work.Start(1, 1);
  work.Finish(1);
  EXPECT_EQ(work.Take(0, 0), nullptr) << "made for the other texture quality";
  const AheadWork::Made m = work.Take(1, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(As(m)->key, 1);
}

TEST_F(AheadWorkTest, WithoutAThreadFinishMakesEverythingOnTheCaller) {
  Open();
  AheadWork work(3, Maker());
  work.Start(0, 0);
  EXPECT_FALSE(work.Ready());
  const std::thread::id self = std::this_thread::get_id();
  // Start is never called on this one, so Finish has to run the maker itself, on the calling
  // thread.
  AheadWork onCaller(1, [&](int, int) -> AheadWork::Made {
    EXPECT_EQ(std::this_thread::get_id(), self);
    return std::make_shared<int>(7);
  });
  onCaller.Finish(0);
  EXPECT_TRUE(onCaller.Ready());
  work.Finish(0);
  EXPECT_TRUE(work.Ready());
  for (int p = 0; p < 3; ++p) EXPECT_EQ(makes[size_t(p)], 1) << p;
}

TEST_F(AheadWorkTest, AfterShutdownNoWorkerStartsButFinishStillWorks) {
  Open();
  AheadWork work(3, Maker());
  work.Shutdown();
  work.Start(1, 1);
  // Certain without any waiting, since no worker exists that could still count.
  EXPECT_EQ(makes[0], 0);
  work.Finish(1);
  EXPECT_NE(work.Take(0, 1), nullptr);
}

}  // namespace
}  // namespace ns::content
