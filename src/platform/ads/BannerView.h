#pragma once
// A banner: created with its unit id, a size and a position, then loaded; it is drawn as a strip
// while it is loaded, shown and not destroyed. The SDK keeps every banner until it is destroyed,
// so a banner nobody holds any more stays where it is, as banners do.
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace kb {

enum class AdSize { Smart, Standard };
enum class AdPosition { Top, Bottom };

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> create(const std::string& unitId, AdSize size, AdPosition position);

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  // Removes the banner for good: no more events, never drawn again.
  void destroy();

  AdEvent onAdLoaded;
  AdEvent onAdFailedToLoad;

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isLoaded() const { return loaded_; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  bool showing() const { return loaded_ && shown_ && !destroyed_; }
  const std::string& headline() const { return headline_; }

  BannerView(std::string unitId, AdSize size, AdPosition position);

 private:
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  std::string headline_;
};

}  // namespace kb
