#pragma once
// Marks an object the replay records on its own, by its world placement and whether it is shown,
// from the frame it appears: an impact's flash moved to where a blow landed, a burst of sparks
// spawned for a moment. Inside a character it is left out of the character's bones (and hidden in
// the character's replayed copy), so the playback shows it only when and where it was seen.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace kb {

class ReplayTracked : public Component {
 public:
  // Those of live scenes, in the order they came.
  static const std::vector<ReplayTracked*>& live();

  void attached() override;
  void detached() override;
  ~ReplayTracked() override;

  template <class R>
  static void reflect(R&) {}
};

}  // namespace kb
