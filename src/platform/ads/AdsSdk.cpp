/*
 * Keeps the register of ad objects and stands between them and the network. An ad's calls go down
 * to the network by id; answers come back with that id, are matched to the object through ads_,
 * and set its state before its handlers run. ads_ holds objects weakly, so an answer for an ad
 * that is gone is dropped; banners_, interstitial_, video_ and an entry's keep are the SDK's
 * owning pointers.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>

#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/ServiceQueue.h"
#include "platform/app/Settings.h"

namespace kb {

AdsSdk::AdsSdk() { reset(); }

AdsSdk& AdsSdk::instance() {
  static AdsSdk sdk;
  return sdk;
}

void AdsSdk::setNetwork(std::unique_ptr<AdNetwork> network) {
  if (!network) return;
  network_ = std::move(network);
  house_ = dynamic_cast<HouseAdNetwork*>(network_.get());
  // Set before newVideo, which already calls create on the new network.
  network_->setListener(this);
  // The shared video belongs to the network it is played on.
  newVideo();
}

void AdsSdk::reset() {
  ads_.clear();
  banners_.clear();
  interstitial_.reset();
  setNetwork(std::make_unique<HouseAdNetwork>());
}

void AdsSdk::newVideo() {
  video_ = std::make_shared<RewardedVideoAd>();
  enlist(video_, AdSize::Smart, AdPosition::Bottom);
}

void AdsSdk::enlist(const std::shared_ptr<Ad>& ad, AdSize size, AdPosition position) {
  if (!ad) return;
  // Sweeps entries whose ad has died; otherwise entries go only when a banner is closed or on
  // reset.
  for (auto it = ads_.begin(); it != ads_.end();) it = it->second.ad.expired() ? ads_.erase(it) : std::next(it);
  // Counting goes on through reset, so an id is not given twice and an answer meant for an old ad
  // cannot reach a new one.
  ad->id_ = nextId_++;
  ads_[ad->id_] = Entry{ad, nullptr};
  if (auto banner = std::dynamic_pointer_cast<BannerView>(ad)) banners_.push_back(banner);
  network_->create(ad->id_, ad->format(), size, position);
}

std::shared_ptr<Ad> AdsSdk::find(AdId id) const {
  auto it = ads_.find(id);
  return it == ads_.end() ? nullptr : it->second.ad.lock();
}

void AdsSdk::load(Ad& ad, const AdRequest& request) {
  auto it = ads_.find(ad.id());
  if (it == ads_.end()) return;
  if (ad.format() == AdFormat::Interstitial) it->second.keep = ad.shared_from_this();
  if (!Settings::flag("ads.enabled", true)) {
    const AdId id = ad.id();
    // Posted, not called, so handlers hear the failure after load has returned, just as with a
    // network's answer.
    ServiceQueue::global().post(0.0, [this, id] { adFailedToLoad(id, "ads are switched off"); });
    return;
  }
  network_->load(ad.id(), ad.unitId(), request);
}

void AdsSdk::show(Ad& ad) {
  // Held until adClosed, so the game may drop its own pointer while the ad is open.
  if (ad.format() == AdFormat::Interstitial)
    interstitial_ = std::static_pointer_cast<InterstitialAd>(ad.shared_from_this());
  network_->show(ad.id());
}

void AdsSdk::hide(Ad& ad) { network_->hide(ad.id()); }

void AdsSdk::close(Ad& ad) {
  network_->close(ad.id());
  // A full-screen ad stays registered, because its adClosed is still to come and must find it.
  if (ad.format() != AdFormat::Banner) return;
  banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                [&ad](const std::shared_ptr<BannerView>& b) { return b.get() == &ad; }),
                 banners_.end());
  ads_.erase(ad.id());
}

const BannerView* AdsSdk::visibleBanner() const {
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if ((*it)->showing()) return it->get();
  return nullptr;
}

void AdsSdk::adLoaded(AdId id, const std::string& headline) {
  std::shared_ptr<Ad> ad = find(id);  // held while its handlers run
  if (!ad) return;
  ads_[id].keep.reset();
  ad->loaded(headline);
  ad->onAdLoaded.raise();
}

void AdsSdk::adFailedToLoad(AdId id, const std::string& why) {
  std::shared_ptr<Ad> ad = find(id);
  if (!ad) return;
  ads_[id].keep.reset();
  ad->onAdFailedToLoad.raise(AdEventArgs{why, "", 0.0});
}

void AdsSdk::adOpened(AdId id) {
  if (std::shared_ptr<Ad> ad = find(id)) ad->onAdOpening.raise();
}

void AdsSdk::adRewarded(AdId id, const std::string& type, double amount) {
  if (std::shared_ptr<Ad> ad = find(id)) ad->onAdRewarded.raise(AdEventArgs{"", type, amount});
}

void AdsSdk::adClosed(AdId id) {
  std::shared_ptr<Ad> ad = find(id);
  if (!ad) return;
  // If 7 was shown over 5, interstitial_ is already 7 when the adClosed for 5 arrives, and it
  // stays.
  if (interstitial_ == ad) interstitial_.reset();
  ad->closed();
  ad->onAdClosed.raise();
}

}  // namespace kb
