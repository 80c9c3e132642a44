/*
 * StopSignal backed by an eventfd: Raise sets an atomic flag and then adds to the eventfd's
 * counter, and WaitFor polls the descriptor until the flag is set or the timeout passes. The
 * counter is never read back, so once raised the descriptor stays readable, and the ALSA stream's
 * poll on it returns at once.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

#include "media/alsa/native_stop_signal.h"

namespace vorlindy {
namespace {

int OpenEventDescriptor() {
  // Non-blocking, so a write to a full counter fails with EAGAIN instead of blocking Raise;
  // close-on-exec keeps it out of child processes.
  const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return descriptor;
}

}  // namespace

StopSignal::Native::Native() : descriptor(OpenEventDescriptor()) {}

StopSignal::Native::~Native() { close(descriptor); }

StopSignal::StopSignal() : native_(std::make_unique<Native>()) {}

StopSignal::~StopSignal() = default;

void StopSignal::Raise() {
  // The flag is set before the write, so a waiter woken through the descriptor already sees
  // Raised() true.
  raised_.store(true, std::memory_order_release);
  // The counter is never read back, so it stays readable; a full counter
  // (EAGAIN) is readable too.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(native_->descriptor, &one, sizeof one);
}

bool StopSignal::WaitFor(std::chrono::milliseconds timeout) const {
  // A negative timeout becomes 0, a single check; a huge one is capped at the largest int poll
  // accepts.
  const int timeout_ms = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
      timeout.count(), 0, std::numeric_limits<int>::max()));
  pollfd watch{native_->descriptor, POLLIN, 0};
  while (!Raised()) {
    const int ready = poll(&watch, 1, timeout_ms);
    // On a timeout or a real poll error, the result is whether the signal was raised in the
    // meantime.
    if (ready == 0) return Raised();
    // An interrupted poll goes round again, with the full timeout.
    if (ready < 0 && errno != EINTR) return Raised();
  }
  return true;
}

}  // namespace vorlindy
