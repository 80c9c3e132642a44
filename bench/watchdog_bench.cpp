// What the page-memory watchdog costs: the time of one sampling round (walk
// the program's descendants, read each one's name, read the page processes'
// resident size), with as many threads and child processes as the program
// has while it shows a page. Run on demand: watchdog_bench [rounds]

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/gtk/memory_bound.h"
#include "ui/gtk/process_tree.h"

int main(int argc, char** argv) {
  using namespace vorlindy;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
  // The program runs about 25 threads and two engine processes.
  std::vector<pid_t> children;
  for (const char* name : {"WebKitWebProces", "WebKitNetworkPr"}) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_NAME, name);
      ::pause();
      ::_exit(0);
    }
    children.push_back(child);
  }
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < 24; ++i) {
    threads.emplace_back([&] {
      std::unique_lock lock(mutex);
      done.wait(lock, [&] { return finished; });
    });
  }

  // The watchdog's two kinds of round: a search of the process tree, and a
  // read of the page process's resident size.
  MemoryBound bound(WebProcessMemoryLimit(PhysicalMemoryBytes()));
  std::vector<double> search_us, sample_us;
  std::vector<pid_t> watched;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    watched = DescendantProcessesNamed(::getpid(), "WebKitWebProces");
    const auto searched = std::chrono::steady_clock::now();
    std::vector<MemorySample> samples;
    for (pid_t pid : watched) {
      if (const auto resident = ResidentBytes(pid)) samples.push_back({pid, *resident});
    }
    if (!bound.Check(samples).empty() || samples.size() != 1) std::abort();
    const auto end = std::chrono::steady_clock::now();
    search_us.push_back(std::chrono::duration<double, std::micro>(searched - start).count());
    sample_us.push_back(std::chrono::duration<double, std::micro>(end - searched).count());
  }
  const auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double search = median(search_us);
  const double sample = median(sample_us);
  // 20 samples a second, a search at every fourth.
  const double per_second = 20 * sample + 5 * search;
  std::printf("search of the process tree (25 threads, 2 children): median %.1f us\n", search);
  std::printf("resident size of the page process: median %.1f us\n", sample);
  std::printf("20 samples and 5 searches a second: %.2f ms of CPU a second (%.3f %% of a core)\n",
              per_second / 1000, per_second / 1e4);

  {
    const std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  for (std::thread& thread : threads) thread.join();
  for (pid_t child : children) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return 0;
}
