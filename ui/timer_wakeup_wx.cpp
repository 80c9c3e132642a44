// The wake-up as a one-shot wxTimer, re-armed for each deadline.

#include <wx/app.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

#include "ui/timer_wakeup.h"

namespace vorlindy {

struct TimerControl::Wakeup::Native {
  struct OneShot : wxTimer {
    explicit OneShot(TimerControl& owner) : owner(owner) {}
    void Notify() override {
      firing = true;
      owner.OnWakeup();  // may destroy the control, never this timer
      firing = false;
    }
    TimerControl& owner;
    bool firing = false;
  };

  explicit Native(TimerControl& owner) : timer(std::make_unique<OneShot>(owner)) {}
  std::unique_ptr<OneShot> timer;
};

TimerControl::Wakeup::Wakeup(TimerControl& owner) : native_(std::make_unique<Native>(owner)) {}

TimerControl::Wakeup::~Wakeup() {
  native_->timer->Stop();
  // Destroyed from inside the tick: the toolkit still runs the timer's
  // Notify, so the timer object is handed to wx to delete once idle.
  if (native_->timer->firing && wxTheApp) {
    wxTheApp->ScheduleForDestruction(native_->timer.release());
  }
}

void TimerControl::Wakeup::At(TickClock::time_point deadline) {
  const auto wait =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - TickClock::now()).count();
  native_->timer->StartOnce(static_cast<int>(std::clamp<std::int64_t>(wait, 0, INT_MAX)));
}

void TimerControl::Wakeup::Cancel() { native_->timer->Stop(); }

}  // namespace vorlindy
