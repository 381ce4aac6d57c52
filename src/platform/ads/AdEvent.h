#pragma once
// An ad's event (loaded, failed to load, rewarded, ...): any number of attached handlers, each
// called once every time the event is raised. Ads raise their events only from the service
// queue's drain, on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace kb {

struct AdEventArgs {
  std::string message;     // why a load failed
  std::string rewardType;  // what a watched video grants (the game grants nothing)
  double rewardAmount = 0.0;
};

class AdEvent {
 public:
  using Handler = std::function<void(const AdEventArgs&)>;

  void connect(Handler h) {
    if (h) handlers_.push_back(std::move(h));
  }
  // Also for handlers that take nothing.
  void connect(std::function<void()> h) {
    if (h) handlers_.push_back([h = std::move(h)](const AdEventArgs&) { h(); });
  }
  std::size_t handlerCount() const { return handlers_.size(); }
  void clear() { handlers_.clear(); }

  void raise(const AdEventArgs& args = {}) const {
    // A handler may attach more handlers; those hear the next raise, not this one.
    const std::vector<Handler> now = handlers_;
    for (const auto& h : now) h(args);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace kb
