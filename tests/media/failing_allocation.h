#pragma once
// Running out of memory on demand, for tests: while armed, every allocation
// of exactly the given size fails as operator new fails when memory is gone,
// through the installed new-handler. Other sizes are served as usual.

#include <cstddef>

namespace vorlindy::testing {

// 0 disarms.
void FailAllocationsOfSize(std::size_t size);

}  // namespace vorlindy::testing
