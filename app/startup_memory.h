#pragma once
// What the start-up leaves in memory that the program will not use again,
// given back to the system once the start-up has settled: the heap the
// allocator kept after the start-up freed it, and the resident pages of data
// that was read once (the music clip, which its playback copies). One
// implementation per platform (app/gtk/, app/msw/).

#include <chrono>
#include <span>

namespace vorlindy {

// How long after the window opens the start-up counts as settled: the first
// loads are made and the music clip (12.8 s) has been played.
inline constexpr std::chrono::seconds kStartupSettlesAfter{20};

// Gives back the heap that is free, and drops the pages of read_once that are
// resident. read_once must lie in the program file's read-only data (an
// embedded asset): a later read of it reads it again from the file.
void ReleaseStartupMemory(std::span<const unsigned char> read_once);

}  // namespace vorlindy
