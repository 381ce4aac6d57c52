#pragma once
// A coloured panel or picture on the UI.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Image : public Component {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string sprite;  // a named picture the frontend knows ("glove", "lock", ...); empty: a plain panel
  bool raycastTarget = true;

  template <class R>
  static void reflect(R& r) {
    r.field("color", &Image::color).field("sprite", &Image::sprite).field("raycastTarget", &Image::raycastTarget);
  }
};

}  // namespace kb
