#pragma once
// How many threads the test process has right now, as the system counts them.

#include <cstddef>

namespace vorlindy::testing {

std::size_t ThreadCount();

}  // namespace vorlindy::testing
