#include "platform/core/Scheduler.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

namespace kb {
namespace {
constexpr std::uint32_t kDestroyOp = UINT32_MAX;
// Times are sums of frame deltas; a call due "now" must not slip a frame on rounding.
constexpr double kEpsilon = 1e-9;
}  // namespace

void Scheduler::schedule(Behaviour& b, std::size_t opIndex, double due, double interval) {
  queue_.push(Entry{due, seq_++, interval, &b, b.aliveFlag(), b.invokeGeneration(),
                    static_cast<std::uint32_t>(opIndex)});
}

void Scheduler::scheduleDestroy(GameObject& object, double due) {
  queue_.push(Entry{due, seq_++, 0.0, &object, object.aliveFlag(), 0, kDestroyOp});
}

void Scheduler::runDue(double now) {
  while (!queue_.empty() && queue_.top().due <= now + kEpsilon) {
    Entry e = queue_.top();
    queue_.pop();
    if (!*e.alive) continue;
    if (e.opIndex == kDestroyOp) {
      Engine::current().destroy(*static_cast<GameObject*>(e.target));
      continue;
    }
    auto* b = static_cast<Behaviour*>(e.target);
    if (e.generation != b->invokeGeneration()) continue;
    const TypeInfo* t = b->type();
    if (e.interval > 0.0) {
      // Re-arm before the call so a cancel inside the call also removes the next repeat.
      queue_.push(Entry{e.due + e.interval, seq_++, e.interval, b, e.alive, e.generation, e.opIndex});
    }
    t->ops[e.opIndex].call(t->self(b), OpArg{});
  }
}

void Scheduler::clear() {
  queue_ = {};
}

}  // namespace kb
