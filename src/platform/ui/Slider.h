#pragma once
// A bar between `minValue` and `maxValue`; the game uses it as a health bar.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 100.0f;
  float value = 100.0f;
  Color fillColor{0.85f, 0.2f, 0.2f, 1.0f};

  // Values outside the range are clamped, as a bar shows them.
  void setValue(float v) { value = v < minValue ? minValue : (v > maxValue ? maxValue : v); }
  // How full the bar is drawn, 0..1 (an empty range draws empty).
  float fraction() const {
    if (maxValue <= minValue) return 0.0f;
    const float f = (value - minValue) / (maxValue - minValue);
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  }

  template <class R>
  static void reflect(R& r) {
    r.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("fillColor", &Slider::fillColor);
  }
};

}  // namespace kb
