#pragma once
// The one road by which the platform services (ads, social) hand results back to the game: an
// event posted now is delivered on the main thread in a later frame, when the engine drains the
// queue. A handler that makes a new request (a retry after a failed load) therefore never runs
// inside the call that caused it, and can never recurse however often loads fail.
//
// The queue keeps its own clock of unscaled seconds, advanced by the engine each frame: network
// latency goes on while the game is paused, as it would on a phone.
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <vector>

namespace kb {

class ServiceQueue {
 public:
  static ServiceQueue& global();

  // Delivers `event` once the clock has advanced by `delaySeconds` (0: in the next drain). Safe to
  // call from any thread (an ad network's callbacks); the event still runs on the main thread.
  void post(double delaySeconds, std::function<void()> event);

  // Advances the clock, then delivers the events due at the new time that were posted before
  // this call, in order of due time, then posting order. Events posted by the handlers wait for
  // the next drain.
  void drain(double unscaledDelta);

  double now() const { return now_; }
  std::size_t pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
  }
  // Drops every pending event and sets the clock back to 0 (tests).
  void clear();

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    std::function<void()> event;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  mutable std::mutex mutex_;
  std::priority_queue<Entry, std::vector<Entry>, Later> events_;
  double now_ = 0.0;
  std::uint64_t nextSeq_ = 0;
};

}  // namespace kb
