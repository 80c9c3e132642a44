#pragma once
// Running out of memory on demand, for the playback tests: while armed, every
// allocation of exactly the given size fails (tests/support/failing_new.h).

#include <cstddef>

namespace vorlindy::testing {

// 0 disarms.
void FailAllocationsOfSize(std::size_t size);

}  // namespace vorlindy::testing
