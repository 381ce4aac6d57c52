#include "platform/ads/BannerView.h"

#include "platform/ads/AdsSdk.h"

namespace kb {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(const std::string& unitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<BannerView>(unitId, size, position);
  AdsSdk::instance().keepBanner(b);
  return b;
}

void BannerView::loadAd(const AdRequest& request) {
  if (destroyed_) return;
  std::weak_ptr<BannerView> self = weak_from_this();
  AdsSdk::instance().load(AdFormat::Banner, unitId_, request, [self](const AdLoadOutcome& o) {
    auto b = self.lock();
    if (!b || b->destroyed_) return;
    if (o.filled) {
      b->loaded_ = true;
      b->headline_ = o.headline;
      b->onAdLoaded.raise();
    } else {
      b->onAdFailedToLoad.raise(AdEventArgs{o.error, "", 0.0});
    }
  });
}

void BannerView::show() {
  if (!destroyed_) shown_ = true;
}
void BannerView::hide() { shown_ = false; }

void BannerView::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  shown_ = false;
  onAdLoaded.clear();
  onAdFailedToLoad.clear();
  AdsSdk::instance().dropBanner(this);
}

}  // namespace kb
