#pragma once
// What the ads put on screen, readable by the automation console and the inspector, with the
// operations of the frontend's ad buttons. Any object may carry one; it only mirrors AdsSdk.
#include "platform/ads/AdsSdk.h"
#include "platform/core/Component.h"

namespace kb {

class AdDisplay : public Component {
 public:
  void CloseInterstitial() { AdsSdk::instance().closeInterstitial(); }
  void SkipVideo() { AdsSdk::instance().skipVideo(); }
  void WatchVideoToEnd() { AdsSdk::instance().watchVideoToEnd(); }

  template <class R>
  static void reflect(R& r) {
    r.readOnly("bannerShowing", [](const AdDisplay&) { return AdsSdk::instance().bannerShowing(); })
        .readOnly("bannerHeadline",
                  [](const AdDisplay&) {
                    const BannerView* b = AdsSdk::instance().visibleBanner();
                    return b ? b->headline() : std::string();
                  })
        .readOnly("interstitialOpen", [](const AdDisplay&) { return AdsSdk::instance().openInterstitial() != nullptr; })
        .readOnly("interstitialSeconds", [](const AdDisplay&) { return AdsSdk::instance().interstitialSecondsShown(); })
        .readOnly("interstitialClosable", [](const AdDisplay&) { return AdsSdk::instance().interstitialClosable(); })
        .readOnly("videoPlaying", [](const AdDisplay&) { return AdsSdk::instance().videoPlaying(); })
        .readOnly("videoSeconds", [](const AdDisplay&) { return AdsSdk::instance().videoSecondsPlayed(); });
    r.op("CloseInterstitial", &AdDisplay::CloseInterstitial);
    r.op("SkipVideo", &AdDisplay::SkipVideo);
    r.op("WatchVideoToEnd", &AdDisplay::WatchVideoToEnd);
  }
};

}  // namespace kb
