#pragma once
// Text on the UI. With `richText`, <b>, <color=#rrggbb> and <size=N> tags are honoured.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Label : public Component {
 public:
  std::string text;
  bool richText = false;
  float fontSize = 32.0f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string align = "center";  // "left", "center" or "right"

  template <class R>
  static void reflect(R& r) {
    r.field("text", &Label::text)
        .field("richText", &Label::richText)
        .field("fontSize", &Label::fontSize)
        .field("color", &Label::color)
        .field("align", &Label::align);
  }
};

}  // namespace kb
