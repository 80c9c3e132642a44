#pragma once
// The Windows side of StopSignal, for the wave-out output alone: a
// manual-reset event that is set once the signal is raised, and stays so, to
// be waited for with WaitForMultipleObjects next to the device's own event.

#include "media/stop_signal.h"
#include "media/waveout/unique_handle.h"

namespace vorlindy {

struct StopSignal::Native {
  Native();  // throws std::system_error when no event can be made

  const UniqueHandle event;
};

inline const StopSignal::Native& NativeOf(const StopSignal& stop) { return *stop.native_; }

}  // namespace vorlindy
