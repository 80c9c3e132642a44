/*
 * Derives the limit for page processes, picks in each round the processes to end, and spaces the
 * rounds by how near the largest one is to the threshold. Check replaces previous_ whole each
 * round, so growth spans only consecutive rounds.
 */
#include "ui/gtk/memory_bound.h"

#include <algorithm>

namespace vorlindy {

std::uint64_t WebProcessMemoryLimit(std::optional<std::uint64_t> physical_bytes) {
  constexpr std::uint64_t kCeiling = std::uint64_t{2} << 30;
  if (!physical_bytes || *physical_bytes == 0) return kCeiling;
  return std::min(kCeiling, *physical_bytes / 4);
}

std::vector<pid_t> MemoryBound::Check(const std::vector<MemorySample>& samples) {
  std::vector<pid_t> to_end;
  std::map<pid_t, std::uint64_t> current;
  for (const MemorySample& sample : samples) {
    const std::uint64_t now = sample.resident_bytes;
    current[sample.pid] = now;
    std::uint64_t growth = 0;  // 0 for a process seen for the first time
    if (const auto before = previous_.find(sample.pid);
        before != previous_.end() && now > before->second) {
      growth = now - before->second;
    }
    const std::uint64_t threshold = this->threshold();
    // Growth is bounded by a resident size, so twice it cannot overflow.
    if (now >= threshold || threshold - now <= 2 * growth) to_end.push_back(sample.pid);
  }
  previous_ = std::move(current);
  return to_end;
}

std::chrono::milliseconds TimeToNextSample(const MemoryBound& bound,
                                           const std::vector<MemorySample>& samples,
                                           const SampleSpacing& spacing) {
  std::uint64_t largest = 0;
  for (const MemorySample& sample : samples) largest = std::max(largest, sample.resident_bytes);
  const std::uint64_t headroom = largest < bound.threshold() ? bound.threshold() - largest : 0;
  const auto rate = std::max<std::uint64_t>(spacing.fastest_growth_per_second, 1);
  // headroom < 2^64 / 1000 for any real memory size.
  const std::chrono::milliseconds reach(headroom * 1000 / rate);
  return std::clamp(reach, spacing.shortest, spacing.longest);
}

}  // namespace vorlindy
