// The tick counter and the wait that timed map effects (blinking, flashing, animation steps)
// use. While the user-interface implementation waits, timers, paints and other queued events
// run but user input waits until the wait is over, and the process sleeps when there is
// nothing to do; tests use ManualClock, which advances time without sleeping.
#pragma once

#include <cstdint>
#include <functional>

namespace tervio {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never decreases.
  virtual int64_t TickMs() = 0;
  // Handles events other than user input for up to maxWaitMs milliseconds, sleeping while
  // none is pending. May return earlier.
  virtual void ProcessEvents(int32_t maxWaitMs) = 0;
};

// Processes events until the tick counter has advanced by ms milliseconds, so timers and
// paints go on while it waits. Returns at once for ms < 1.
void WaitMs(Clock& clock, int32_t ms);

// A clock for tests and for drawing without a display: time moves only when events are
// processed (by the whole wait asked for) or when Advance is called. OnEvents, when set, runs
// on every ProcessEvents call, standing in for whatever the user interface would do then.
class ManualClock : public Clock {
 public:
  int64_t TickMs() override { return now_; }
  void ProcessEvents(int32_t maxWaitMs) override {
    ++EventTurns;
    if (OnEvents) OnEvents();
    now_ += maxWaitMs > 0 ? maxWaitMs : 1;
  }
  void Advance(int64_t ms) { now_ += ms; }

  int32_t EventTurns = 0;
  std::function<void()> OnEvents;

 private:
  int64_t now_ = 0;
};

}  // namespace tervio
