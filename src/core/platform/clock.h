// The tick counter and the event pump that timed map effects (blinking, flashing, animation
// steps) wait on. The user-interface implementation keeps processing window messages while
// it waits; tests use ManualClock, which advances time without sleeping.
#pragma once

#include <cstdint>
#include <functional>

namespace tervio {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never decreases.
  virtual int64_t TickMs() = 0;
  // Handles pending user-interface events, waiting at most maxWaitMs for one to arrive.
  virtual void ProcessEvents(int32_t maxWaitMs) = 0;
};

// Loops until the tick counter has advanced by ms milliseconds, processing events on every
// turn, so the program stays responsive while it waits. Returns at once for ms < 1.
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
