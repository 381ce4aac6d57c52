/*
 * Answers ad calls from per-format queues of outcomes, and records loads and shows for counting.
 * Its answers go through ServiceQueue instead of straight to the listener, so they arrive in a
 * later drain. show keeps the id of an open full-screen ad, and closing or ending that ad clears
 * the id before the event is posted.
 */
#include "platform/ads/ScriptedAdNetwork.h"

#include <algorithm>

#include "platform/ads/ServiceQueue.h"

namespace kb {

void ScriptedAdNetwork::script(AdFormat format, bool filled, double delaySeconds) {
  scripts_[format].push_back(Outcome{filled, delaySeconds});
}

void ScriptedAdNetwork::fallback(bool filled, double delaySeconds) { fallback_ = Outcome{filled, delaySeconds}; }

void ScriptedAdNetwork::create(AdId id, AdFormat format, AdSize, AdPosition) { formats_[id] = format; }

void ScriptedAdNetwork::load(AdId id, const std::string& unitId, const AdRequest&) {
  // An id that was never created is treated as a banner.
  const AdFormat format = formats_.count(id) ? formats_[id] : AdFormat::Banner;
  loads_.push_back(Load{format, unitId, ServiceQueue::global().now()});
  auto& q = scripts_[format];
  Outcome o = fallback_;
  if (!q.empty()) {
    o = q.front();
    q.pop_front();
  }
  AdNetworkListener* l = listener();
  // The listener is captured here, so setting another one before the delay is over does not
  // redirect this answer.
  ServiceQueue::global().post(o.delay, [l, id, o] {
    if (!l) return;
    if (o.filled)
      l->adLoaded(id, "Scripted ad");
    else
      l->adFailedToLoad(id, "scripted failure");
  });
}

void ScriptedAdNetwork::show(AdId id) {
  const AdFormat format = formats_.count(id) ? formats_[id] : AdFormat::Banner;
  shows_.push_back(format);
  // Banners are only recorded: they raise no adOpened and need no close.
  if (format == AdFormat::Banner) return;
  (format == AdFormat::Interstitial ? interstitial_ : video_) = id;
  AdNetworkListener* l = listener();
  ServiceQueue::global().post(0.0, [l, id] {
    if (l) l->adOpened(id);
  });
}

void ScriptedAdNetwork::close(AdId id) {
  if (id == interstitial_) closeInterstitial();
  if (id == video_) endVideo(false);
}

bool ScriptedAdNetwork::closeInterstitial() {
  const AdId id = interstitial_;
  if (!id) return false;
  // Cleared at once, so a second call before the drain returns false and posts no second adClosed.
  interstitial_ = 0;
  AdNetworkListener* l = listener();
  ServiceQueue::global().post(0.0, [l, id] {
    if (l) l->adClosed(id);
  });
  return true;
}

bool ScriptedAdNetwork::endVideo(bool watched) {
  const AdId id = video_;
  if (!id) return false;
  video_ = 0;
  AdNetworkListener* l = listener();
  ServiceQueue::global().post(0.0, [l, id, watched] {
    if (!l) return;
    // The reward comes before the close within the same event, so no drain can separate them.
    if (watched) l->adRewarded(id, "scripted", 1.0);
    l->adClosed(id);
  });
  return true;
}

std::size_t ScriptedAdNetwork::loadCount(AdFormat format) const {
  return static_cast<std::size_t>(
      std::count_if(loads_.begin(), loads_.end(), [format](const Load& l) { return l.format == format; }));
}

std::size_t ScriptedAdNetwork::showCount(AdFormat format) const {
  return static_cast<std::size_t>(std::count(shows_.begin(), shows_.end(), format));
}

}  // namespace kb
