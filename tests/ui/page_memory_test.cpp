// The memory bound of the page processes: the decision table, and the
// watchdog thread against real child processes that allocate.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/gtk/memory_bound.h"
#include "ui/gtk/page_memory_watchdog.h"
#include "ui/gtk/process_tree.h"

namespace vorlindy {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

TEST(WebProcessMemoryLimitTest, SmallerOfTwoGiBAndAQuarterOfMemory) {
  EXPECT_EQ(WebProcessMemoryLimit(24 * GiB), 2 * GiB);
  EXPECT_EQ(WebProcessMemoryLimit(8 * GiB), 2 * GiB);
  EXPECT_EQ(WebProcessMemoryLimit(4 * GiB), 1 * GiB);
  EXPECT_EQ(WebProcessMemoryLimit(std::nullopt), 2 * GiB);
  EXPECT_EQ(WebProcessMemoryLimit(0), 2 * GiB);
}

// Limit 3200 MiB: the headroom of 1/32 puts the threshold at 3100 MiB.
TEST(MemoryBoundTest, EndsAProcessNearTheLimitOrGrowingIntoIt) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> before;  // MiB at the previous round
    std::uint64_t now;                    // MiB at this round
    bool ended;
  };
  const Case cases[] = {
      {"new and small", std::nullopt, 100, false},
      {"new and already past the limit", std::nullopt, 4000, true},
      {"new, just under the threshold", std::nullopt, 3099, false},
      {"new, at the threshold", std::nullopt, 3100, true},
      {"steady below", 3000, 3000, false},
      {"shrinking from near the threshold", 3099, 3050, false},
      {"slow growth", 2000, 2100, false},
      {"growth that passes it by the round after next", 2000, 2600, true},
      {"growth that just reaches it by then", 2800, 2900, true},
      {"growth that stops just short of it", 2801, 2900, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryBound bound(3200 * MiB);
    if (c.before) {
      EXPECT_TRUE(bound.Check({{42, *c.before * MiB}}).empty());
    }
    const std::vector<pid_t> ended = bound.Check({{42, c.now * MiB}});
    EXPECT_EQ(ended, c.ended ? std::vector<pid_t>{42} : std::vector<pid_t>{});
  }
}

TEST(TimeToNextSampleTest, OftenNearTheBoundRarelyFarBelowIt) {
  // Limit 3200 MiB, threshold 3100 MiB; at 1 GiB/s a MiB takes about 1 ms.
  const MemoryBound bound(3200 * MiB);
  const SampleSpacing spacing{std::chrono::milliseconds(50), std::chrono::milliseconds(500),
                              1024 * MiB};
  struct Case {
    std::vector<MemorySample> samples;
    long long wait_ms;
  };
  const Case cases[] = {
      {{}, 500},                                 // nothing to watch yet
      {{{1, 100 * MiB}}, 500},                   // far below
      {{{1, 100 * MiB}, {2, 2900 * MiB}}, 195},  // the largest counts: 200 MiB to go
      {{{1, 3050 * MiB}}, 50},                   // near it
      {{{1, 4000 * MiB}}, 50},                   // past it
      {{{1, 2844 * MiB}}, 250},                  // 256 MiB to go
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeToNextSample(bound, c.samples, spacing).count(), c.wait_ms)
        << (c.samples.empty() ? 0 : c.samples.back().resident_bytes / MiB) << " MiB";
  }
}

TEST(MemoryBoundTest, NamesOnlyTheOffenderAndForgetsProcessesThatWent) {
  MemoryBound bound(3200 * MiB);
  EXPECT_TRUE(bound.Check({{1, 500 * MiB}, {2, 2000 * MiB}}).empty());
  EXPECT_EQ(bound.Check({{1, 510 * MiB}, {2, 2600 * MiB}}), std::vector<pid_t>{2});
  // Process 2 went and its number came back for a new process: no growth is
  // counted against the new one.
  EXPECT_TRUE(bound.Check({{1, 520 * MiB}}).empty());
  EXPECT_TRUE(bound.Check({{1, 530 * MiB}, {2, 2600 * MiB}}).empty());
}

// A child process that names itself, then grows by touching fresh memory in
// steps up to a ceiling, and reports its resident size after each step on a
// pipe; it then waits to be ended.
class Grower {
 public:
  Grower(const char* name, std::uint64_t step, std::uint64_t ceiling) {
    int fds[2];
    if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::prctl(PR_SET_NAME, name);
      for (std::uint64_t total = 0; total < ceiling; total += step) {
        void* block =
            ::mmap(nullptr, step, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) ::_exit(2);
        std::memset(block, 1, step);
        const std::uint64_t resident = ResidentBytes(::getpid()).value_or(0);
        if (::write(fds[1], &resident, sizeof resident) != sizeof resident) ::_exit(3);
        ::usleep(5000);
      }
      ::close(fds[1]);
      ::pause();
      ::_exit(0);
    }
    ::close(fds[1]);
    report_ = fds[0];
    // A watchdog started next must find it by its name: wait until the child
    // has taken it (on a busy machine the child may not have run yet).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ProcessName(pid_) != name && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ~Grower() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(report_);
  }

  pid_t pid() const { return pid_; }

  // Reads the reports until the child stops sending them (it ended or reached
  // its ceiling); returns the largest resident size reported.
  std::uint64_t LargestReported() {
    std::uint64_t largest = 0;
    for (std::uint64_t resident = 0;
         ::read(report_, &resident, sizeof resident) == sizeof resident;) {
      largest = std::max(largest, resident);
    }
    return largest;
  }

  // The signal that ended the child, 0 if it is still running after the time.
  int WaitEnd(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  bool ended_ = false;
};

TEST(PageMemoryWatchdogTest, KillsAGrowingProcessBeforeItPassesTheLimitAndNoOther) {
  // Forked before the watchdog's thread exists. The hog would grow to 512 MiB,
  // far past the limit of 128 MiB; the same growth under another name, and a
  // process of the watched name that stays small, are left alone.
  Grower hog("vorlindy-hog", 2 * MiB, 512 * MiB);
  Grower other("vorlindy-other", 2 * MiB, 160 * MiB);
  Grower small("vorlindy-hog", 2 * MiB, 16 * MiB);
  PageMemoryWatchdog watchdog(
      {::getpid(), "vorlindy-hog", 128 * MiB,
       SampleSpacing{std::chrono::milliseconds(20), std::chrono::milliseconds(500), 1024 * MiB}});

  EXPECT_EQ(hog.WaitEnd(std::chrono::seconds(30)), SIGKILL);
  EXPECT_LT(hog.LargestReported(), 128 * MiB);
  EXPECT_GE(other.LargestReported(), 150 * MiB);  // its reports end at its ceiling
  EXPECT_GT(small.LargestReported(), 0u);
  EXPECT_EQ(other.WaitEnd(std::chrono::milliseconds(300)), 0);
  EXPECT_EQ(small.WaitEnd(std::chrono::milliseconds(1)), 0);
}

TEST(PageMemoryWatchdogTest, AProcessStartedLaterIsFoundWhenAnnouncedOrAtTheNextSearch) {
  // The watchdog starts with nothing to watch; the hog starts after its first
  // search. Announced, it is found at once; unannounced, only the periodic
  // search finds it, and with that a minute away it grows to its ceiling:
  // the tree is not walked at every sample.
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    bool announced;
    milliseconds search_every;
    bool ended;
  };
  const Case cases[] = {
      {"announced, no periodic search due", true, milliseconds(60000), true},
      {"unannounced, found by the periodic search", false, milliseconds(300), true},
      {"unannounced, no periodic search due", false, milliseconds(60000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageMemoryWatchdog::Options options{
        ::getpid(), "vorlindy-late", 128 * MiB,
        SampleSpacing{milliseconds(20), milliseconds(500), 1024 * MiB}};
    options.search_every = c.search_every;
    PageMemoryWatchdog watchdog(options);
    std::this_thread::sleep_for(milliseconds(100));  // past its first search
    if (c.announced) watchdog.ExpectNewProcess();
    Grower hog("vorlindy-late", 2 * MiB, 256 * MiB);
    if (c.ended) {
      EXPECT_EQ(hog.WaitEnd(std::chrono::seconds(30)), SIGKILL);
      EXPECT_LT(hog.LargestReported(), 128 * MiB);
    } else {
      EXPECT_GE(hog.LargestReported(), 250 * MiB);  // reached its ceiling
      EXPECT_EQ(hog.WaitEnd(milliseconds(500)), 0);
    }
  }
}

TEST(ProcessTreeTest, FindsChildrenAndGrandchildrenWithTheirNames) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_NAME, "vorlindy-child");
    if (::fork() == 0) {
      ::prctl(PR_SET_NAME, "vorlindy-grand");
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the child
      const char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(3);
      ::pause();
    }
    ::pause();
    ::_exit(0);
  }
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1);
  std::vector<std::string> names;
  for (pid_t pid : DescendantProcesses(::getpid())) names.push_back(ProcessName(pid));
  EXPECT_EQ(names, (std::vector<std::string>{"vorlindy-child", "vorlindy-grand"}));
  EXPECT_GT(ResidentBytes(child).value_or(0), 0u);
  const double age = ProcessAgeSeconds(child).value_or(-1.0);
  EXPECT_GE(age, 0.0);
  EXPECT_LT(age, 60.0);  // started by this test, not at boot
  EXPECT_GT(ProcessAgeSeconds(1).value_or(0.0), age);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(ResidentBytes(child).has_value());
  EXPECT_FALSE(ProcessAgeSeconds(child).has_value());
  EXPECT_EQ(ProcessName(child), "");
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace vorlindy
