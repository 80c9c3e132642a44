#include "ui/gtk/page_memory_watchdog.h"

#include <signal.h>

#include <algorithm>
#include <vector>

#include "ui/gtk/process_tree.h"

namespace vorlindy {

PageMemoryWatchdog::PageMemoryWatchdog(Options options)
    : options_(std::move(options)), thread_([this](std::stop_token stop) { Run(stop); }) {}

PageMemoryWatchdog::~PageMemoryWatchdog() {
  thread_.request_stop();  // wakes the wait below at once
  thread_.join();
}

std::vector<pid_t> PageMemoryWatchdog::FindWatched() const {
  return DescendantProcessesNamed(options_.parent, options_.process_name);
}

void PageMemoryWatchdog::ExpectNewProcess() {
  {
    std::lock_guard lock(mutex_);
    notice_ = true;
  }
  wake_.notify_one();
}

void PageMemoryWatchdog::Run(std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  MemoryBound bound(options_.limit_bytes);
  std::vector<pid_t> watched;
  Clock::time_point next_search{};   // the first round searches
  Clock::time_point expect_until{};  // while later, a new process is awaited
  bool lost = false;                 // a watched process was gone at the last round
  while (!stop.stop_requested()) {
    const Clock::time_point now = Clock::now();
    const bool expecting = now < expect_until;
    if (now >= next_search || expecting || lost) {
      std::vector<pid_t> found = FindWatched();
      const bool any_new = std::ranges::any_of(
          found, [&](pid_t pid) { return std::ranges::find(watched, pid) == watched.end(); });
      if (expecting && any_new) expect_until = {};
      watched = std::move(found);
      next_search = now + options_.search_every;
    }
    lost = false;
    std::vector<MemorySample> samples;
    for (pid_t pid : watched) {
      if (const auto resident = ResidentBytes(pid)) {
        samples.push_back({pid, *resident});
      } else {
        lost = true;
      }
    }
    for (pid_t pid : bound.Check(samples)) {
      // Still the same process, not a new one that took over its number. The
      // engine sees a killed page process as crashed and starts a fresh one
      // at the next navigation.
      if (ProcessName(pid) == options_.process_name) ::kill(pid, SIGKILL);
    }
    std::chrono::milliseconds wait = TimeToNextSample(bound, samples, options_.spacing);
    if (Clock::now() < expect_until) wait = std::min(wait, options_.expect_spacing);
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, stop, wait, [this] { return notice_; })) {
      notice_ = false;
      expect_until = Clock::now() + options_.expect_for;
    }
  }
}

}  // namespace vorlindy
