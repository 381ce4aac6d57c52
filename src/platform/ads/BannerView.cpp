/*
 * Keeps a banner's own shown and destroyed flags and passes each call on to the SDK; once
 * destroyed, every call returns early.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"

namespace kb {

// Does not enlist the banner, which needs a shared_ptr to it; create does that.
BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : Ad(AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(const std::string& unitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<BannerView>(unitId, size, position);
  AdsSdk::instance().enlist(b, size, position);
  // A banner that fails is not asked for again; the log says why it is missing.
  b->onAdFailedToLoad.connect([unitId](const AdEventArgs& a) {
    // Captures the unit id, not the banner, which would otherwise own itself through its handler.
    Log::write("ads: banner '" + unitId + "' failed to load: " + a.message);
  });
  return b;
}

void BannerView::loadAd(const AdRequest& request) {
  if (!destroyed_) AdsSdk::instance().load(*this, request);
}

void BannerView::show() {
  if (destroyed_) return;
  // Remembered even before a load has filled the banner, which then shows as soon as it is loaded.
  shown_ = true;
  AdsSdk::instance().show(*this);
}

void BannerView::hide() {
  if (destroyed_) return;
  shown_ = false;
  AdsSdk::instance().hide(*this);
}

void BannerView::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  shown_ = false;
  onAdLoaded.clear();
  onAdFailedToLoad.clear();
  AdsSdk::instance().close(*this);
}

}  // namespace kb
