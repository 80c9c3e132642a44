#include "ui/timer_control.h"

#include <wx/app.h>
#include <wx/event.h>

#include <algorithm>
#include <utility>

#include "ui/tick_schedule.h"
#include "ui/timer_wakeup.h"

namespace vorlindy {

using std::chrono::milliseconds;

wxDEFINE_EVENT(kTimerTickEvent, wxCommandEvent);

namespace {

// Runs the handler through wx's event processing: an exception it throws then
// reaches wxApp::OnExceptionInMainLoop instead of unwinding through the C
// frames of the toolkit's loop, and wxApp::FilterEvent sees the tick like any
// other event. The relay lives on this frame, not in the control, because the
// handler may destroy the control.
void RaiseTick(std::shared_ptr<const TimerControl::TickHandler> handler) {
  if (!handler) return;
  wxEvtHandler relay;
  relay.Bind(kTimerTickEvent, [&handler](wxCommandEvent&) { (*handler)(); });
  wxCommandEvent tick(kTimerTickEvent);
  relay.SafelyProcessEvent(tick);
}

}  // namespace

TimerControl::TimerControl(std::int32_t design_period, TickHandler on_tick)
    : period_(std::max<std::int32_t>(design_period, 0)) {
  if (on_tick) on_tick_ = std::make_shared<const TickHandler>(std::move(on_tick));
  if (period_ > 0) Arm();
}

TimerControl::~TimerControl() {
  if (destroyed_during_tick_) *destroyed_during_tick_ = true;
}

void TimerControl::SetPeriod(std::int32_t period) {
  period = std::max<std::int32_t>(period, 0);
  if (period == period_) return;
  period_ = period;
  Disarm();
  if (period_ > 0) Arm();
}

void TimerControl::Arm() {
  count_start_ = TickClock::now();
  next_deadline_ = count_start_ + milliseconds{period_};
  running_ = true;
  // A tick without a handler does nothing, so such a timer counts without
  // waking the event loop: an idle window stays asleep.
  if (!on_tick_) return;
  if (!wakeup_) wakeup_ = std::make_unique<Wakeup>(*this);
  wakeup_->At(next_deadline_);
}

void TimerControl::Disarm() {
  if (wakeup_) wakeup_->Cancel();
  running_ = false;
}

void TimerControl::OnWakeup() {
  // A wake-up inside a nested event loop of the handler is dropped here; the
  // wake-up after the handler covers it, so ticks merge instead of nesting.
  if (in_tick_ || !running_) return;
  // The next deadline is fixed before the handler runs: if the handler
  // overruns it, the wake-up below is already due and exactly one more tick
  // follows at once, after which the deadlines lie beyond that tick again.
  next_deadline_ = NextDeadline(count_start_, milliseconds{period_}, TickClock::now());
  bool destroyed = false;
  destroyed_during_tick_ = &destroyed;
  in_tick_ = true;
  RaiseTick(on_tick_);
  if (destroyed) return;
  in_tick_ = false;
  destroyed_during_tick_ = nullptr;
  // A write of Period from inside the handler has armed or stopped the count
  // itself; re-arming then repeats its deadline.
  if (running_) wakeup_->At(next_deadline_);
}

}  // namespace vorlindy
