#pragma once
// A thread that keeps the web engine's page processes inside their memory
// bound (memory_bound.h): it samples their resident memory, twice a second
// while they are far below the bound and up to twenty times as they near it,
// and kills a process that passes the bound or is about to. It runs
// apart from the GUI thread so that a busy window cannot delay it, and a
// page that allocates in a loop that never returns is stopped as surely as
// a responsive one.
//
// Finding the page processes means walking the program's process tree,
// which costs tens of times more than reading a resident size. The engine
// says when it starts a page process (ExpectNewProcess); the tree is walked
// then, until the new process shows up, when a watched process has gone, and
// every half minute in case a start went unsaid (the engine has said every
// one so far; the search is insurance, and over a quarter of the watchdog's
// cost when made every 5 s).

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
    // The descendants are searched at least this often.
    std::chrono::milliseconds search_every{30000};
    // After a notice, they are searched every expect_spacing until a process
    // not watched before shows up, for at most expect_for.
    std::chrono::milliseconds expect_spacing{20};
    std::chrono::milliseconds expect_for{3000};
  };

  explicit PageMemoryWatchdog(Options options);
  ~PageMemoryWatchdog();  // stops the thread and waits for it
  PageMemoryWatchdog(const PageMemoryWatchdog&) = delete;
  PageMemoryWatchdog& operator=(const PageMemoryWatchdog&) = delete;

  // A page process is about to start. Safe to call from any thread; returns
  // at once.
  void ExpectNewProcess();

 private:
  std::vector<pid_t> FindWatched() const;
  void Run(std::stop_token stop);

  const Options options_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool notice_ = false;  // an ExpectNewProcess not yet taken up; under mutex_
  std::jthread thread_;  // last: it starts once everything above exists
};

}  // namespace vorlindy
