#pragma once
// A banner: created with its unit id, a size and a position, then loaded; it is on screen while it
// is loaded, shown and not destroyed. The SDK keeps every banner until it is destroyed, so a
// banner nobody holds any more stays where it is, as banners do.
#include <memory>
#include <string>

#include "platform/ads/Ad.h"
#include "platform/ads/AdRequest.h"

namespace kb {

class BannerView : public Ad {
 public:
  static std::shared_ptr<BannerView> create(const std::string& unitId, AdSize size, AdPosition position);

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  // Removes the banner for good: no more events, never on screen again.
  void destroy();

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isLoaded() const { return loaded_; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  bool showing() const { return loaded_ && shown_ && !destroyed_; }

  BannerView(std::string unitId, AdSize size, AdPosition position);

 private:
  AdSize size_;
  AdPosition position_;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace kb
