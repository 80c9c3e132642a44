// The stop signal's contract, the same on every platform: a wait ends when
// the signal is raised, before the wait or during it, from any thread, and
// otherwise not before its time-out.

#include "media/stop_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorlindy::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far longer than any test here may take: a wait that lasts it was not woken.
constexpr auto kNeverReached = 60s;

TEST(StopSignalTest, WaitEndsWithItsTimeOutWhileNobodyRaises) {
  const StopSignal stop;
  const auto started = Clock::now();
  EXPECT_FALSE(stop.WaitFor(100ms));
  // Windows' timers tick every 15.6 ms: a wait may end up to one tick early.
  EXPECT_GE(Clock::now() - started, 100ms - 16ms);
  EXPECT_FALSE(stop.Raised());
}

TEST(StopSignalTest, OnceRaisedEveryWaitEndsAtOnce) {
  StopSignal stop;
  stop.Raise();
  stop.Raise();  // harmless again
  const auto started = Clock::now();
  for (int wait = 0; wait < 3; ++wait) EXPECT_TRUE(stop.WaitFor(kNeverReached));
  EXPECT_LT(Clock::now() - started, kNeverReached / 2);
  EXPECT_TRUE(stop.Raised());
}

TEST(StopSignalTest, RaiseFromAnotherThreadWakesAWait) {
  StopSignal stop;
  std::thread raiser([&] {
    std::this_thread::sleep_for(50ms);
    stop.Raise();
  });
  const auto started = Clock::now();
  EXPECT_TRUE(stop.WaitFor(kNeverReached));
  EXPECT_LT(Clock::now() - started, kNeverReached / 2) << "the wait ran to its time-out";
  raiser.join();
}

}  // namespace
}  // namespace vorlindy::testing
