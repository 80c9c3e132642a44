/*
 * Raises a stop flag and mirrors it in a Windows event, so a thread can block on the event while
 * the atomic flag stays the answer to whether stop was asked.
 */
#include <algorithm>
#include <system_error>

#include "media/waveout/native_stop_signal.h"
#include "media/waveout/win32_api.h"

namespace vorlindy {
namespace {

UniqueHandle MakeManualResetEvent() {
  // Manual reset (TRUE) keeps the event set after a waiter wakes, so every later wait returns at
  // once.
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "CreateEvent");
  }
  return event;
}

}  // namespace

StopSignal::Native::Native() : event(MakeManualResetEvent()) {}

StopSignal::StopSignal() : native_(std::make_unique<Native>()) {}

StopSignal::~StopSignal() = default;

void StopSignal::Raise() {
  // The flag is stored before the event is set, so a waiter woken by the event finds it already
  // raised.
  raised_.store(true, std::memory_order_release);
  SetEvent(native_->event.get());
}

bool StopSignal::WaitFor(std::chrono::milliseconds timeout) const {
  // INFINITE is one above the longest wait asked for here.
  const auto timeout_ms = static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INFINITE - 1));
  // The wait's result is ignored: a timeout, a wake-up or a failed wait all end by reading the
  // flag again.
  if (!Raised()) WaitForSingleObject(native_->event.get(), timeout_ms);
  return Raised();
}

}  // namespace vorlindy
