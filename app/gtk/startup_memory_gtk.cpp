// glibc keeps the heap that the start-up freed (the toolkit's and the engine's
// start-up work, the playback thread's arena) for later allocations; the
// loads that follow need far less. malloc_trim hands every free page back.
// The music clip lies in the program file's read-only data: its pages are
// dropped from the process, and the file stays their source should they be
// read again.

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "app/startup_memory.h"

namespace vorlindy {

void ReleaseStartupMemory(std::span<const unsigned char> read_once) {
  malloc_trim(0);

  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0 || read_once.empty()) return;
  const auto page = static_cast<std::uintptr_t>(page_size);
  const auto start = reinterpret_cast<std::uintptr_t>(read_once.data());
  const std::uintptr_t end = start + read_once.size();
  // Only the pages that hold nothing but read_once: a neighbour on a shared
  // page stays as it is.
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = end / page * page;
  if (first >= last) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace vorlindy
