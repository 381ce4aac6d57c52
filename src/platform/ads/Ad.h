#pragma once
// What the three kinds of ad object share: the id the SDK gave it on its network, its unit id,
// whether a load has filled it, what it advertises, and its events. Every event is raised by the
// SDK from its network's answers, on the main thread, never inside the call that caused it.
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdNetwork.h"

namespace kb {

class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;

  AdEvent onAdLoaded;
  AdEvent onAdFailedToLoad;
  AdEvent onAdOpening;
  AdEvent onAdRewarded;
  AdEvent onAdClosed;

  AdId id() const { return id_; }
  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  const std::string& headline() const { return headline_; }

 protected:
  Ad(AdFormat format, std::string unitId) : unitId_(std::move(unitId)), format_(format) {}
  // What the SDK's events do to the object before its handlers hear them.
  virtual void loaded(const std::string& headline) {
    loaded_ = true;
    headline_ = headline;
  }
  virtual void closed() {}

  bool loaded_ = false;
  std::string unitId_;

 private:
  friend class AdsSdk;
  AdId id_ = 0;
  AdFormat format_;
  std::string headline_;
};

}  // namespace kb
