#pragma once
// Holding the program's events back: while a hold lasts, a click or a tick
// that would run one of the program's handlers is dropped, not kept for
// later. The window is built under a hold, and the end processing (or a fatal
// failure) holds events back for good. Touched on the GUI thread only.

namespace vorlindy {

class HeldEvents {
 public:
  bool AreHeldBack() const { return holds_ > 0 || for_good_; }
  void HoldBackForGood() { for_good_ = true; }

 private:
  friend class EventHold;
  unsigned holds_ = 0;
  bool for_good_ = false;
};

// Holds events back from its construction to its destruction.
class EventHold {
 public:
  explicit EventHold(HeldEvents& events) : events_(events) { ++events_.holds_; }
  ~EventHold() { --events_.holds_; }
  EventHold(const EventHold&) = delete;
  EventHold& operator=(const EventHold&) = delete;

 private:
  HeldEvents& events_;
};

}  // namespace vorlindy
