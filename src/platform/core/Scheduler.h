#pragma once
// Delayed calls by operation name, single or repeating, ordered by (due time, scheduling order),
// and delayed destroys. Entries of destroyed behaviours or cancelled generations are dropped when
// they come due, so scheduling and cancelling stay O(log n) with hundreds of thousands pending.
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace kb {

class Behaviour;
class GameObject;

class Scheduler {
 public:
  void schedule(Behaviour& b, std::size_t opIndex, double due, double interval);
  void scheduleDestroy(GameObject& object, double due);
  // Runs every call due at or before `now`, in order. Calls scheduled while running that are
  // already due run in the same pass.
  void runDue(double now);
  std::size_t pending() const { return queue_.size(); }
  void clear();

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    double interval;  // > 0: repeating
    void* target;     // Behaviour* or GameObject*
    std::shared_ptr<bool> alive;
    std::uint32_t generation;
    std::uint32_t opIndex;  // UINT32_MAX: destroy the object
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
  std::uint64_t seq_ = 0;
};

}  // namespace kb
