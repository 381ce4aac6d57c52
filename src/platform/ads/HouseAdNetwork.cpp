/*
 * Plays the part of an ad network offline. Each ad has a slot under its id, loads are filled or
 * refused by a random draw, and at most one interstitial and one video are current, timed by the
 * service queue's clock. The network's own state changes at once, but the listener hears of it
 * through post, in a later drain. screen() gives the picture to draw, and the press methods and
 * tick end what is open.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <algorithm>
#include <array>

#include "platform/ads/ServiceQueue.h"
#include "platform/app/Settings.h"

namespace kb {

const char* formatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "rewarded";
  }
  return "?";
}

namespace {
constexpr std::array<const char*, 4> kHeadlines = {
    "Career: sixteen matches to the title belt",
    "Training: thirty seconds to beat your best score",
    "Knock them down twice and the bout is yours",
    "Pop-up targets, punching bag, barbell: train every move",
};
double now() { return ServiceQueue::global().now(); }
}  // namespace

// Settles a load's outcome when it is asked for; only the telling waits for the delay. A missing
// unit id fails before the draw, so it uses up no random number.
HouseAdNetwork::Outcome HouseAdNetwork::decide(const std::string& unitId) {
  Outcome out;
  out.delaySeconds = std::max(0.0, Settings::number("ads.latencySeconds", 0.5));
  if (unitId.empty()) {
    out.error = "no ad unit id";
    return out;
  }
  const double fill = std::clamp(Settings::number("ads.fillRate", 0.9), 0.0, 1.0);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  // The draw is at least 0 and below 1, so a rate of 0 never fills and 1 always does. At 0.9 a
  // draw of 0.85 fills and 0.95 does not.
  out.filled = draw(rng_) < fill;
  if (!out.filled) {
    out.error = "no fill";
    return out;
  }
  // Only filled loads move the rotation on; with four headlines, index 5 gives 5 % 4 = 1, the
  // second one.
  out.headline = kHeadlines[nextHeadline_++ % kHeadlines.size()];
  return out;
}

void HouseAdNetwork::post(double delay, std::function<void(AdNetworkListener&)> event) {
  // The listener is taken now, not at delivery, so it must outlive the event; with none set the
  // event is dropped.
  AdNetworkListener* l = listener();
  if (!l) return;
  ServiceQueue::global().post(delay, [l, event = std::move(event)] { event(*l); });
}

void HouseAdNetwork::create(AdId id, AdFormat format, AdSize size, AdPosition position) {
  Slot s;
  s.format = format;
  s.look.size = size;
  s.look.position = position;
  slots_[id] = s;
}

void HouseAdNetwork::load(AdId id, const std::string& unitId, const AdRequest&) {
  const Outcome o = decide(unitId);
  post(o.delaySeconds, [this, id, o](AdNetworkListener& l) {
    // Looked up again at delivery, because the slot may have been erased during the delay.
    auto it = slots_.find(id);
    if (it == slots_.end()) return;  // closed meanwhile
    if (!o.filled) return l.adFailedToLoad(id, o.error);
    it->second.loaded = true;
    it->second.look.headline = o.headline;
    l.adLoaded(id, o.headline);
  });
}

void HouseAdNetwork::show(AdId id) {
  auto it = slots_.find(id);
  if (it == slots_.end()) return;
  Slot& s = it->second;
  switch (s.format) {
    // Returns without adOpened; a banner not yet loaded appears once its load fills.
    case AdFormat::Banner: s.shown = true; return;
    case AdFormat::Interstitial:
      // A second show of the same interstitial is ignored, so its opening time is not restarted.
      if (!s.loaded || s.shown) return;
      s.shown = true;
      // A newer interstitial covers an older one that is still open.
      if (interstitial_ && interstitial_ != id) {
        const AdId old = interstitial_;
        post(0.0, [old](AdNetworkListener& l) { l.adClosed(old); });
      }
      interstitial_ = id;
      interstitialOpenedAt_ = now();
      break;
    case AdFormat::RewardedVideo:
      if (!s.loaded || video_) return;
      // Each load pays for one showing; the video must be loaded again before it can play again.
      s.loaded = false;
      video_ = id;
      videoStartedAt_ = now();
      break;
  }
  post(0.0, [id](AdNetworkListener& l) { l.adOpened(id); });
}

void HouseAdNetwork::hide(AdId id) {
  if (auto it = slots_.find(id); it != slots_.end()) it->second.shown = false;
}

void HouseAdNetwork::close(AdId id) {
  // An id of 0 means none is open, which works because the SDK's ids start at 1.
  if (id == interstitial_) {
    interstitial_ = 0;
    post(0.0, [id](AdNetworkListener& l) { l.adClosed(id); });
  }
  if (id == video_) endVideo(false);
  auto it = slots_.find(id);
  // The shared video keeps its slot, since it is enlisted once and loaded again under the same id.
  if (it != slots_.end() && it->second.format != AdFormat::RewardedVideo) slots_.erase(it);
}

void HouseAdNetwork::tick() {
  // The small tolerance lets a video end on the intended frame when summed frame times fall a hair
  // short of its length.
  if (video_ && now() - videoStartedAt_ + 1e-9 >= kVideoLength) endVideo(true);
}

void HouseAdNetwork::endVideo(bool watched) {
  const AdId id = video_;
  if (!id) return;
  // Cleared before posting, so ending it again, say by tick after a skip, posts nothing more.
  video_ = 0;
  post(0.0, [id, watched](AdNetworkListener& l) {
    // One event carries both calls, so the reward is always heard before the close.
    if (watched) l.adRewarded(id, "house", 1.0);
    l.adClosed(id);
  });
}

HouseAdNetwork::Screen HouseAdNetwork::screen() const {
  Screen out;
  // Ids grow with each new ad, so walking backwards finds the newest visible banner first.
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
    const Slot& s = it->second;
    if (s.format == AdFormat::Banner && s.loaded && s.shown) {
      // Points into the slot itself, so a Screen must not be kept after that ad is closed.
      out.banner = &s.look;
      break;
    }
  }
  if (auto it = slots_.find(interstitial_); interstitial_ && it != slots_.end()) {
    out.interstitial = &it->second.look;
    out.interstitialSeconds = now() - interstitialOpenedAt_;
    out.closable = out.interstitialSeconds + 1e-9 >= kInterstitialClosableAfter;
  }
  if (auto it = slots_.find(video_); video_ && it != slots_.end()) {
    out.video = &it->second.look;
    out.videoSeconds = now() - videoStartedAt_;
    out.skippable = out.videoSeconds + 1e-9 >= kInterstitialClosableAfter;
  }
  return out;
}

bool HouseAdNetwork::pressClose() {
  // False both when no interstitial is open and when it has not been open long enough.
  if (!screen().closable) return false;
  close(interstitial_);
  return true;
}

bool HouseAdNetwork::pressSkip() {
  if (!screen().skippable) return false;
  // Skipping closes the video without a reward.
  endVideo(false);
  return true;
}

bool HouseAdNetwork::watchToEnd() {
  if (!video_) return false;
  endVideo(true);
  return true;
}

}  // namespace kb
