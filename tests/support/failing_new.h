#pragma once
// Running out of memory on demand, for test programs: linking
// tests/support/failing_new.cpp replaces the global operator new with one
// that fails, as operator new fails when memory is gone (through the
// installed new-handler), whenever the test program's own AllocationFails
// says so. Other allocations are served by malloc as usual.

#include <cstddef>

namespace vorlindy::testing {

// Defined by the test program; called on every allocation, on any thread, so
// it must not allocate.
bool AllocationFails(std::size_t size);

}  // namespace vorlindy::testing
