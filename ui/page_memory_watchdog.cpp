#include "ui/page_memory_watchdog.h"

#include <signal.h>

#include <vector>

#include "ui/memory_bound.h"
#include "ui/process_tree.h"

namespace vorlindy {

PageMemoryWatchdog::PageMemoryWatchdog(Options options)
    : options_(std::move(options)), thread_([this](std::stop_token stop) { Run(stop); }) {}

PageMemoryWatchdog::~PageMemoryWatchdog() {
  thread_.request_stop();  // wakes the wait below at once
  thread_.join();
}

void PageMemoryWatchdog::Run(std::stop_token stop) {
  MemoryBound bound(options_.limit_bytes);
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    std::vector<MemorySample> samples;
    for (pid_t pid : DescendantProcesses(options_.parent)) {
      if (ProcessName(pid) != options_.process_name) continue;
      if (const auto resident = ResidentBytes(pid)) samples.push_back({pid, *resident});
    }
    // The engine sees a killed page process as crashed and starts a fresh
    // one at the next navigation.
    for (pid_t pid : bound.Check(samples)) ::kill(pid, SIGKILL);
    wake_.wait_for(lock, stop, options_.interval, [] { return false; });
  }
}

}  // namespace vorlindy
