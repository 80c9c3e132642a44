// The C runtime allocates from the process heap: HeapCompact hands its free
// pages back. The music clip lies in the program file's image: VirtualUnlock
// on pages that were never locked takes them out of the working set (and
// reports ERROR_NOT_LOCKED, which is the expected answer here); the image
// stays their source should they be read again.

#include <windows.h>

#include "app/startup_memory.h"

namespace vorlindy {

void ReleaseStartupMemory(std::span<const unsigned char> read_once) {
  HeapCompact(GetProcessHeap(), 0);
  if (read_once.empty()) return;
  VirtualUnlock(const_cast<unsigned char*>(read_once.data()), read_once.size());
}

}  // namespace vorlindy
