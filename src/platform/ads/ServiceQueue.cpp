#include "platform/ads/ServiceQueue.h"

#include <utility>

namespace kb {

ServiceQueue& ServiceQueue::global() {
  static ServiceQueue queue;
  return queue;
}

void ServiceQueue::post(double delaySeconds, std::function<void()> event) {
  if (!event) return;
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push(Entry{now_ + (delaySeconds > 0.0 ? delaySeconds : 0.0), nextSeq_++, std::move(event)});
}

void ServiceQueue::drain(double unscaledDelta) {
  // Take every due event before running any, so what the handlers post waits for the next drain.
  std::vector<std::function<void()>> due;
  std::unique_lock<std::mutex> lock(mutex_);
  if (unscaledDelta > 0.0) now_ += unscaledDelta;
  while (!events_.empty() && events_.top().due <= now_ + 1e-9) {
    due.push_back(std::move(const_cast<Entry&>(events_.top()).event));
    events_.pop();
  }
  lock.unlock();
  for (auto& e : due) e();
}

void ServiceQueue::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_ = {};
  now_ = 0.0;
}

}  // namespace kb
