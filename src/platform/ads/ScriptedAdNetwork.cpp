#include "platform/ads/ScriptedAdNetwork.h"

#include <algorithm>

#include "platform/ads/ServiceQueue.h"

namespace kb {
namespace {
AdLoadOutcome outcome(bool filled, double delay) {
  return AdLoadOutcome{filled, delay, filled ? "" : "scripted failure", filled ? "Scripted ad" : ""};
}
}  // namespace

void ScriptedAdNetwork::script(AdFormat format, bool filled, double delaySeconds) {
  scripts_[format].push_back(outcome(filled, delaySeconds));
}

void ScriptedAdNetwork::fallback(bool filled, double delaySeconds) { fallback_ = outcome(filled, delaySeconds); }

AdLoadOutcome ScriptedAdNetwork::load(AdFormat format, const std::string& unitId, const AdRequest&) {
  loads_.push_back(Load{format, unitId, ServiceQueue::global().now()});
  auto& q = scripts_[format];
  if (q.empty()) return fallback_;
  AdLoadOutcome o = q.front();
  q.pop_front();
  return o;
}

std::size_t ScriptedAdNetwork::loadCount(AdFormat format) const {
  return static_cast<std::size_t>(
      std::count_if(loads_.begin(), loads_.end(), [format](const Load& l) { return l.format == format; }));
}

}  // namespace kb
