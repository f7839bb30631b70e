/*
 * Implements WaitMs by handing the remaining time to ProcessEvents until enough ticks have passed.
 */
#include "core/platform/clock.h"

namespace tervio {

void WaitMs(Clock& clock, int32_t ms) {
  if (ms < 1) return;
  const int64_t start = clock.TickMs();
  for (;;) {
    const int64_t elapsed = clock.TickMs() - start;
    if (elapsed >= ms) return;
    // ProcessEvents may return early, so the loop measures elapsed time again and waits only the
    // remainder.
    clock.ProcessEvents(static_cast<int32_t>(ms - elapsed));
  }
}

}  // namespace tervio
