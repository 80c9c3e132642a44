#pragma once
// A thread that keeps the web engine's page processes inside their memory
// bound (memory_bound.h): it samples their resident memory, twice a second
// while they are far below the bound and up to twenty times as they near it,
// and kills a process that passes the bound or is about to. It runs
// apart from the GUI thread so that a busy window cannot delay it, and a
// page that allocates in a loop that never returns is stopped as surely as
// a responsive one.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/gtk/memory_bound.h"

namespace vorlindy {

class PageMemoryWatchdog {
 public:
  struct Options {
    pid_t parent = 0;          // the processes watched are its descendants
    std::string process_name;  // with this short name
    std::uint64_t limit_bytes = 0;
    SampleSpacing spacing;
  };

  // The descendants are searched for new watched processes at every sample
  // that follows a wait of kSearchEveryRoundFrom or more, else at every
  // kRoundsPerSearch-th one.
  static constexpr unsigned kRoundsPerSearch = 4;
  static constexpr std::chrono::milliseconds kSearchEveryRoundFrom{200};

  explicit PageMemoryWatchdog(Options options);
  ~PageMemoryWatchdog();  // stops the thread and waits for it
  PageMemoryWatchdog(const PageMemoryWatchdog&) = delete;
  PageMemoryWatchdog& operator=(const PageMemoryWatchdog&) = delete;

 private:
  std::vector<pid_t> FindWatched() const;
  void Run(std::stop_token stop);

  const Options options_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: it starts once everything above exists
};

}  // namespace vorlindy
