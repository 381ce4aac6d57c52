/*
 * Turns a behaviour's calls by operation name into entries of the current engine's scheduler, and
 * passes its routines to that engine. Names are resolved to an index when the call is made, so an
 * unknown one is logged then and nothing is scheduled.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

namespace kb {
namespace {
// SIZE_MAX stands for "not found", whether the type information or the operation is missing.
std::size_t opIndexOrLog(const Behaviour& b, std::string_view op) {
  const TypeInfo* t = b.type();
  const std::size_t idx = t ? t->opIndex(std::string(op)) : 0;
  if (!t || idx >= t->ops.size()) {
    Log::write("Trying to Invoke method: " + (t ? t->name : std::string("?")) + "." + std::string(op) +
               " couldn't be called.");
    return SIZE_MAX;
  }
  return idx;
}
}  // namespace

void Behaviour::invoke(std::string_view op, double delaySeconds) {
  const std::size_t idx = opIndexOrLog(*this, op);
  if (idx == SIZE_MAX) return;
  Engine& e = Engine::current();
  // A negative delay counts as none, and an interval of 0 marks a single call.
  e.scheduler().schedule(*this, idx, e.time().time + std::max(0.0, delaySeconds), 0.0);
}

void Behaviour::invokeRepeating(std::string_view op, double delaySeconds, double intervalSeconds) {
  const std::size_t idx = opIndexOrLog(*this, op);
  if (idx == SIZE_MAX) return;
  Engine& e = Engine::current();
  // An interval of zero would repeat forever within one frame; treat it as a single call.
  e.scheduler().schedule(*this, idx, e.time().time + std::max(0.0, delaySeconds),
                         intervalSeconds > 0.0 ? intervalSeconds : 0.0);
}

// Only the counter moves here; the scheduler is not called.
void Behaviour::cancelInvoke() { ++invokeGeneration_; }

void Behaviour::startRoutine(Routine routine) { Engine::current().startRoutine(*this, std::move(routine)); }

}  // namespace kb
