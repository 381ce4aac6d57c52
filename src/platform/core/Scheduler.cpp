/*
 * Queues delayed calls and destroys in time buckets and fires the due ones by due time, then by
 * scheduling order. Cancelling removes nothing here: runDue compares each entry's alive flag and
 * generation with its target when it comes up.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

namespace kb {
namespace {
constexpr std::uint32_t kDestroyOp = UINT32_MAX;
// Times are sums of frame deltas; a call due "now" must not slip a frame on rounding.
constexpr double kEpsilon = 1e-9;

constexpr double kBucketsPerSecond = 60.0;

std::int64_t bucketOf(double t) { return static_cast<std::int64_t>(std::floor(t * kBucketsPerSecond)); }
}  // namespace

void Scheduler::push(Entry e) {
  Bucket& b = buckets_[bucketOf(e.due)];
  if (b.entries.empty()) b.sorted = true;
  // The earliest entry sits at the back, so appending keeps the order only if the new one comes
  // before it; otherwise runDue sorts the bucket when it gets there.
  if (!b.entries.empty() && !(b.entries.back() > e)) b.sorted = false;
  b.entries.push_back(std::move(e));
  ++count_;
}

void Scheduler::schedule(Behaviour& b, std::size_t opIndex, double due, double interval) {
  push(Entry{due, seq_++, interval, &b, b.aliveFlag(), b.invokeGeneration(), static_cast<std::uint32_t>(opIndex)});
}

void Scheduler::scheduleDestroy(GameObject& object, double due) {
  push(Entry{due, seq_++, 0.0, &object, object.aliveFlag(), 0, kDestroyOp});
}

void Scheduler::runDue(double now) {
  const std::int64_t last = bucketOf(now + kEpsilon);
  while (!buckets_.empty() && buckets_.begin()->first <= last) {
    Bucket& bucket = buckets_.begin()->second;
    if (bucket.entries.empty()) {
      buckets_.erase(buckets_.begin());
      continue;
    }
    if (!bucket.sorted) {
      std::sort(bucket.entries.begin(), bucket.entries.end(), std::greater<Entry>());
      bucket.sorted = true;
    }
    if (bucket.entries.back().due > now + kEpsilon) break;  // the earliest call is not due yet
    // Taken out before the call, because the call may push into this same vector and move its
    // storage.
    Entry e = std::move(bucket.entries.back());
    bucket.entries.pop_back();
    --count_;
    // The target is a raw pointer, so this flag has to be read before it is used.
    if (!*e.alive) continue;
    if (e.opIndex == kDestroyOp) {
      Engine::current().destroy(*static_cast<GameObject*>(e.target));
      continue;
    }
    auto* b = static_cast<Behaviour*>(e.target);
    if (e.generation != b->invokeGeneration()) continue;
    const TypeInfo* t = b->type();
    // The next time counts from due, not from now: with due 1.0, interval 0.5 and now 2.1, this
    // pass runs the call for 1.0, 1.5 and 2.0.
    if (e.interval > 0.0) {
      // Re-arm before the call so a cancel inside the call also removes the next repeat.
      push(Entry{e.due + e.interval, seq_++, e.interval, b, e.alive, e.generation, e.opIndex});
    }
    t->ops[e.opIndex].call(t->self(b), OpArg{});
  }
}

void Scheduler::clear() {
  buckets_.clear();
  count_ = 0;
}

}  // namespace kb
