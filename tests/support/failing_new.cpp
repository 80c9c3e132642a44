/*
 * Replaces global operator new so that it asks AllocationFails before calling malloc, and pairs
 * the deletes with free.
 */
#include "tests/support/failing_new.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  for (;;) {
    if (!vorlindy::testing::AllocationFails(size)) {
      // A zero-byte request asks malloc for one byte, so it still gets its own pointer.
      if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
