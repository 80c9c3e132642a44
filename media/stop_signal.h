#pragma once
// A one-way "stop now" flag for one playback. The platform's sound output
// waits for it next to the device's own events, so a stop wakes the playback
// at once instead of at its next time-out. What it waits on (an eventfd on
// Linux, an event object on Windows) is StopSignal::Native, defined for that
// output alone in media/alsa/native_stop_signal.h and
// media/waveout/native_stop_signal.h.

#include <atomic>
#include <chrono>
#include <memory>

namespace vorlindy {

class StopSignal {
 public:
  StopSignal();  // throws std::system_error when the system has no event left
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Safe from any thread, any number of times.
  void Raise();
  bool Raised() const { return raised_.load(std::memory_order_acquire); }

  // Sleeps until raised or until `timeout` has passed; true if raised.
  bool WaitFor(std::chrono::milliseconds timeout) const;

  struct Native;

 private:
  // Declared again, and defined, in the platform's native_stop_signal.h.
  friend const Native& NativeOf(const StopSignal& stop);

  std::atomic<bool> raised_{false};
  const std::unique_ptr<Native> native_;
};

}  // namespace vorlindy
