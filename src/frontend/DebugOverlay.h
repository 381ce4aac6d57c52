#pragma once
// F1: frame time and renderer counts, the object tree of the running scene, and every reflected
// field of the selected object (the same reflection the automation console reads). Trigger
// volumes are drawn as wireframes by the scene renderer while this is shown. Click a row to
// select it, or walk the selection with Page Up and Page Down; the wheel scrolls the tree.
#include <SDL.h>

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Engine;
class GameObject;
class UiBatch;
struct SceneStats;

class DebugOverlay {
 public:
  bool visible() const { return visible_; }
  void toggle() { visible_ = !visible_; }
  // True when the event was the overlay's (a click or scroll on its panels).
  bool handle(const SDL_Event& e, const Vec2& pointScale);
  void draw(UiBatch& batch, Engine& engine, int width, int height, double frameMs, const SceneStats& stats);

 private:
  struct Row {
    GameObject* object;
    int depth;
  };
  bool visible_ = false;
  Handle<GameObject> selected_;
  std::vector<Row> rows_;
  int scroll_ = 0;
  int visibleRows_ = 1;
  float rowHeight_ = 18.0f;
  float panelX_ = 0, panelY_ = 0, panelW_ = 0, panelH_ = 0, listTop_ = 0;
  double smoothedMs_ = 0.0;
};

}  // namespace kb
