/*
 * Records in the coroutine's promise what it waits for, using the current engine's time at the
 * moment of suspension.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace kb {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  const auto& t = Engine::current().time();
  p.resumeAt = t.time + seconds;
  // Cleared because the promise is reused, and an earlier WaitFrame may have left it true.
  p.waitingFrame = false;
  p.suspendedFrame = t.frame;
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  const auto& t = Engine::current().time();
  p.waitingFrame = true;
  p.suspendedFrame = t.frame;
}

}  // namespace kb
