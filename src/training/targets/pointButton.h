#pragma once
// A training target: a button that shows a random point value and, when pressed, has its
// spawner play a random move on the fighter, add the points and clear the screen. Curl targets
// also take a random opaque colour when they appear.
//
// The press handler joins the target's own button when the target starts, so a template binds
// nothing to `onTaskClicked` itself (a binding would score the press twice).
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "training/targets/TargetFamilies.h"

namespace kb {

template <class Family>
class PointTarget : public Behaviour {
 public:
  int point = 0;
  // The values and moves a target draws from; the same for every target of its kind.
  std::vector<int> points{Family::kPoints.begin(), Family::kPoints.end()};
  std::vector<std::string> dances{Family::kDances.begin(), Family::kDances.end()};
  std::string dance;
  Handle<Label> theText;
  Handle<Image> colour;  // curl targets only: the target's own image

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTaskClicked();

  template <class R>
  static void reflect(R& r) {
    r.field("point", &PointTarget::point).field("dance", &PointTarget::dance).field("theText", &PointTarget::theText);
    r.readOnly("points", [](const PointTarget& t) { return t.points; });
    r.readOnly("dances", [](const PointTarget& t) { return t.dances; });
    if constexpr (Family::kRandomColour) r.field("colour", &PointTarget::colour);
    r.op("onTaskClicked", &PointTarget::onTaskClicked);
  }
};

using pointButton = PointTarget<StrikeTargets>;
using pointButton9 = PointTarget<CurlTargets>;

extern template class PointTarget<StrikeTargets>;
extern template class PointTarget<CurlTargets>;

}  // namespace kb
