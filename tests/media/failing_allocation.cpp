/*
 * Keeps the armed size in an atomic, so any thread can ask AllocationFails about a size; zero
 * never fails.
 */
#include "tests/media/failing_allocation.h"

#include <atomic>

#include "tests/support/failing_new.h"

namespace vorlindy::testing {
namespace {
std::atomic<std::size_t> failing_size{0};
}  // namespace

void FailAllocationsOfSize(std::size_t size) { failing_size.store(size); }

bool AllocationFails(std::size_t size) { return size != 0 && size == failing_size.load(); }

}  // namespace vorlindy::testing
