#pragma once
// The log of the watched test builds: one line per event, with steady-clock
// microseconds, appended to the file named by VORLINDY_WATCH_LOG (nothing when
// it is unset). The GUI tests read it back.

#include <string_view>

namespace vorlindy::testing {

void LogEvent(std::string_view event, std::string_view argument = {});

}  // namespace vorlindy::testing
