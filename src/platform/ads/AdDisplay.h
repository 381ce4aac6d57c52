#pragma once
// What the house network's ads put on screen, readable by the automation console and the
// inspector, with the operations of their buttons. Any object may carry one; it only mirrors the
// house network (with another network, nothing shows here but whether a full-screen ad is open).
#include "platform/ads/AdsSdk.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/core/Component.h"

namespace kb {

class AdDisplay : public Component {
 public:
  void CloseInterstitial() {
    if (HouseAdNetwork* h = AdsSdk::instance().house()) h->pressClose();
  }
  void SkipVideo() {
    if (HouseAdNetwork* h = AdsSdk::instance().house()) h->pressSkip();
  }
  void WatchVideoToEnd() {
    if (HouseAdNetwork* h = AdsSdk::instance().house()) h->watchToEnd();
  }

  template <class R>
  static void reflect(R& r) {
    r.readOnly("bannerShowing", [](const AdDisplay&) { return screen().banner != nullptr; })
        .readOnly("bannerHeadline", [](const AdDisplay&) {
          const auto s = screen();
          return s.banner ? s.banner->headline : std::string();
        })
        .readOnly("interstitialOpen", [](const AdDisplay&) { return screen().interstitial != nullptr; })
        .readOnly("interstitialSeconds", [](const AdDisplay&) { return screen().interstitialSeconds; })
        .readOnly("interstitialClosable", [](const AdDisplay&) { return screen().closable; })
        .readOnly("videoPlaying", [](const AdDisplay&) { return screen().video != nullptr; })
        .readOnly("videoSeconds", [](const AdDisplay&) { return screen().videoSeconds; })
        .readOnly("fullScreenAdOpen", [](const AdDisplay&) { return AdsSdk::instance().fullScreenAdOpen(); });
    r.op("CloseInterstitial", &AdDisplay::CloseInterstitial);
    r.op("SkipVideo", &AdDisplay::SkipVideo);
    r.op("WatchVideoToEnd", &AdDisplay::WatchVideoToEnd);
  }

 private:
  static HouseAdNetwork::Screen screen() {
    const HouseAdNetwork* h = AdsSdk::instance().house();
    return h ? h->screen() : HouseAdNetwork::Screen{};
  }
};

}  // namespace kb
