#pragma once
// Where running out of memory is not fatal. Code that copes with std::bad_alloc
// itself (a music clip that cannot be copied or played is simply not heard)
// runs inside a QuietMemoryScope; the program's out-of-memory handler lets an
// allocation there fail with std::bad_alloc instead of ending the program.

namespace vorlindy {

class QuietMemoryScope {
 public:
  QuietMemoryScope();
  ~QuietMemoryScope();
  QuietMemoryScope(const QuietMemoryScope&) = delete;
  QuietMemoryScope& operator=(const QuietMemoryScope&) = delete;
};

// Whether the calling thread is inside a QuietMemoryScope. Allocates nothing.
bool MemoryLackIsQuiet();

}  // namespace vorlindy
