#pragma once
// The timer control's wake-up: one-shot, at a steady-clock deadline, raised on
// the GUI thread by the toolkit's event loop, which then calls the control's
// OnWakeup. Under GTK it is a GLib source of the loop (ui/gtk/), which needs
// nothing of wx's timer: that one counts each interval from the moment it was
// handled and so drifts. Elsewhere, and on GTK for its own tests, a one-shot
// wxTimer is re-armed for every deadline (timer_wakeup_wx.cpp).

#include <memory>

#include "ui/tick_schedule.h"
#include "ui/timer_control.h"

namespace vorlindy {

class TimerControl::Wakeup {
 public:
  explicit Wakeup(TimerControl& owner);
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  // Wakes the owner once, at deadline; replaces any earlier deadline.
  void At(TickClock::time_point deadline);
  void Cancel();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace vorlindy
