#pragma once
// The bound on the web engine's page processes: a page that keeps allocating
// must not take the machine's memory. Sampled from twice to twenty times a
// second, the more often the nearer a process is to the bound, a process is
// ended once it comes within a headroom of 1/32 of the limit, or
// when at the growth seen since the previous sample it would do so before the
// sample after next (by then the end has taken effect). So even a fast
// allocator is stopped below the limit, whose headroom absorbs the bursts of
// growth between two samples.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vorlindy {

// The smaller of 2 GiB and a quarter of physical memory (2 GiB when that is
// unknown): several times what a heavy page needs, while leaving most of a
// small machine to the rest of the desktop.
std::uint64_t WebProcessMemoryLimit(std::optional<std::uint64_t> physical_bytes);

struct MemorySample {
  pid_t pid = 0;
  std::uint64_t resident_bytes = 0;
};

class MemoryBound {
 public:
  explicit MemoryBound(std::uint64_t limit_bytes) : limit_(limit_bytes) {}

  // Takes one round of samples, one per living process, and names the
  // processes to end now. A process missing from the round is forgotten.
  std::vector<pid_t> Check(const std::vector<MemorySample>& samples);

  std::uint64_t limit() const { return limit_; }
  // Where a process is ended: the limit less a headroom of 1/32.
  std::uint64_t threshold() const { return limit_ - limit_ / 32; }

 private:
  std::uint64_t limit_;
  std::map<pid_t, std::uint64_t> previous_;  // resident bytes at the last round
};

// How often the processes are sampled: often near the bound, rarely far
// below it.
struct SampleSpacing {
  std::chrono::milliseconds shortest{50};
  std::chrono::milliseconds longest{500};
  // Faster than any page has been seen to grow (a busy allocator: 0.7 GiB/s).
  std::uint64_t fastest_growth_per_second = std::uint64_t{2} << 30;
};

// The wait before the next sample after a round: the time the largest
// process of the round, growing at the fastest rate, would need to reach the
// threshold, within the spacing's bounds.
std::chrono::milliseconds TimeToNextSample(const MemoryBound& bound,
                                           const std::vector<MemorySample>& samples,
                                           const SampleSpacing& spacing);

}  // namespace vorlindy
