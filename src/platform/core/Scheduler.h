#pragma once
// Delayed calls by operation name, single or repeating, ordered by (due time, scheduling order),
// and delayed destroys. Entries of destroyed behaviours or cancelled generations are dropped when
// they come due. Calls are kept in buckets of one sixtieth of a second (a calendar queue), so
// scheduling and firing cost the same with a thousand or a million pending.
#include <cstdint>
#include <memory>
#include <map>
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
  std::size_t pending() const { return count_; }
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
  struct Bucket {
    std::vector<Entry> entries;  // sorted latest first when `sorted`
    bool sorted = true;
  };
  void push(Entry e);
  std::map<std::int64_t, Bucket> buckets_;
  std::size_t count_ = 0;
  std::uint64_t seq_ = 0;
};

}  // namespace kb
