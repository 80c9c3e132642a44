#pragma once
// The Linux side of StopSignal, for the ALSA output alone: an eventfd that
// becomes readable (POLLIN) once the signal is raised, and stays so, to be
// watched with poll() next to the PCM's own descriptors.

#include "media/stop_signal.h"

namespace vorlindy {

struct StopSignal::Native {
  Native();  // throws std::system_error when no descriptor is left
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  const int descriptor;
};

inline const StopSignal::Native& NativeOf(const StopSignal& stop) { return *stop.native_; }

}  // namespace vorlindy
