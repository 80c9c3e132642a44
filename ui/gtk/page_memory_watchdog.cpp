#include "ui/gtk/page_memory_watchdog.h"

#include <signal.h>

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

void PageMemoryWatchdog::Run(std::stop_token stop) {
  MemoryBound bound(options_.limit_bytes);
  std::vector<pid_t> watched;
  std::chrono::milliseconds wait{0};
  std::unique_lock lock(mutex_);
  for (unsigned round = 0; !stop.stop_requested(); ++round) {
    // Walking the process tree costs several times more than reading a
    // resident size, and page processes come and go seldom; after a long
    // wait, though, a new one must not go unseen for long.
    if (round % kRoundsPerSearch == 0 || wait >= kSearchEveryRoundFrom) watched = FindWatched();
    std::vector<MemorySample> samples;
    for (pid_t pid : watched) {
      if (const auto resident = ResidentBytes(pid)) samples.push_back({pid, *resident});
    }
    for (pid_t pid : bound.Check(samples)) {
      // Still the same process, not a new one that took over its number. The
      // engine sees a killed page process as crashed and starts a fresh one
      // at the next navigation.
      if (ProcessName(pid) == options_.process_name) ::kill(pid, SIGKILL);
    }
    wait = TimeToNextSample(bound, samples, options_.spacing);
    wake_.wait_for(lock, stop, wait, [] { return false; });
  }
}

}  // namespace vorlindy
