// The wake-up as a GLib source of the default main context, the loop the
// toolkit runs.

#include <glib.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>

#include "ui/timer_wakeup.h"

namespace vorlindy {

using std::chrono::milliseconds;

namespace {

// Waking the whole main loop (poll, GLib's checks, the way into the dispatch)
// costs some tens of microseconds more than waking a thread blocked on the
// timerfd alone, mostly for caches gone cold since the last tick. So the loop
// is woken this much before the deadline, and the dispatch waits out the rest
// on the timerfd: the GUI thread is held for at most this long per tick.
constexpr std::chrono::microseconds kEarlyWake{500};

void ArmTimerFd(int fd, TickClock::time_point deadline) {
  const auto ns = std::max<std::int64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count(), 1);
  itimerspec expiry{};  // it_value 0 would disarm, hence the 1 ns floor above
  expiry.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  expiry.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  timerfd_settime(fd, TFD_TIMER_ABSTIME, &expiry, nullptr);
}

// Re-arming resets the expiry count, so this also makes the fd unreadable.
void DisarmTimerFd(int fd) {
  const itimerspec disarmed{};
  timerfd_settime(fd, 0, &disarmed, nullptr);
}

void WaitOnTimerFdUntil(int fd, TickClock::time_point deadline) {
  ArmTimerFd(fd, deadline);
  for (auto now = TickClock::now(); now < deadline; now = TickClock::now()) {
    // The time-out only backs the timerfd up; it is coarser and carries the
    // thread's timer slack.
    const auto backstop = std::chrono::ceil<milliseconds>(deadline - now).count() + 1;
    pollfd expiry{fd, POLLIN, 0};
    const int ready = poll(&expiry, 1, static_cast<int>(backstop));
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
}

}  // namespace

// A GLib source that is dispatched once its deadline has come. GLib's own
// ready time alone would do, but the loop rounds its poll time-out up to whole
// milliseconds; a timerfd on the absolute deadline is polled as well, so the
// loop wakes within microseconds. Both count on CLOCK_MONOTONIC, the clock
// behind std::chrono::steady_clock and g_get_monotonic_time on Linux.
struct TimerControl::Wakeup::Native {
  struct Source {
    GSource base;  // first, so a GSource* is a Source*
    TimerControl* owner;
    int timer_fd;
    TickClock::time_point deadline;
  };

  explicit Native(TimerControl& owner)
      : source(reinterpret_cast<Source*>(g_source_new(&kFuncs, sizeof(Source)))) {
    source->owner = &owner;
    source->deadline = {};
    source->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (source->timer_fd >= 0) g_source_add_unix_fd(&source->base, source->timer_fd, G_IO_IN);
    g_source_set_priority(&source->base, G_PRIORITY_DEFAULT);  // that of the toolkit's timers
    g_source_attach(&source->base, nullptr);
  }

  static void Cancel(Source& source) {
    g_source_set_ready_time(&source.base, -1);
    if (source.timer_fd >= 0) DisarmTimerFd(source.timer_fd);
  }

  static gboolean Dispatch(GSource* base, GSourceFunc, gpointer) {
    auto& source = *reinterpret_cast<Source*>(base);
    if (source.timer_fd >= 0) WaitOnTimerFdUntil(source.timer_fd, source.deadline);
    Cancel(source);  // one-shot: the tick decides when the next wake-up is
    // GLib does not dispatch a source again while it is being dispatched, so a
    // nested event loop inside the handler raises no tick.
    if (source.owner) source.owner->OnWakeup();
    return G_SOURCE_CONTINUE;  // the source may be gone by now: touch nothing
  }

  static void Finalize(GSource* base) {
    const auto& source = *reinterpret_cast<Source*>(base);
    if (source.timer_fd >= 0) close(source.timer_fd);
  }

  struct Release {
    void operator()(Source* source) const {
      g_source_destroy(&source->base);
      g_source_unref(&source->base);
    }
  };

  static inline GSourceFuncs kFuncs = {nullptr, nullptr, &Dispatch, &Finalize, nullptr, nullptr};
  std::unique_ptr<Source, Release> source;
};

TimerControl::Wakeup::Wakeup(TimerControl& owner) : native_(std::make_unique<Native>(owner)) {}

// GLib may still hold the source while it dispatches it.
TimerControl::Wakeup::~Wakeup() { native_->source->owner = nullptr; }

void TimerControl::Wakeup::At(TickClock::time_point deadline) {
  Native::Source& source = *native_->source;
  source.deadline = deadline;
  g_source_set_ready_time(
      &source.base,
      std::chrono::ceil<std::chrono::microseconds>(deadline.time_since_epoch()).count());
  if (source.timer_fd >= 0) ArmTimerFd(source.timer_fd, deadline - kEarlyWake);
}

void TimerControl::Wakeup::Cancel() { Native::Cancel(*native_->source); }

}  // namespace vorlindy
