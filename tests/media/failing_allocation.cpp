#include "tests/media/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace vorlindy::testing {
namespace {
std::atomic<std::size_t> failing_size{0};
}  // namespace

void FailAllocationsOfSize(std::size_t size) { failing_size.store(size); }

}  // namespace vorlindy::testing

// The replaceable global allocation functions of this test program.
void* operator new(std::size_t size) {
  for (;;) {
    if (size == 0 || size != vorlindy::testing::failing_size.load()) {
      if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
