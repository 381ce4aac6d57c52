#pragma once
// A small notice at the top of the screen while the progress store cannot save (a full disk, a
// read-only or unreadable save file): the player knows their progress is not being kept, and it
// goes away by itself once saving works again. While it shows, the store is asked every couple
// of seconds to write what is waiting.
#include <string>

namespace kb {

class UiBatch;

class StoreNotice {
 public:
  // The line shown for the store's state now ("" when progress is being saved).
  static std::string text();
  void draw(UiBatch& batch, int width, int height);
};

}  // namespace kb
