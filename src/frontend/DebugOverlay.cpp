/*
 * Draws frame figures, the object tree and the selected object's fields into a UI batch, and turns
 * keys, wheel and clicks into selection and scrolling. Each visible draw rebuilds the row list and
 * the panel geometry, and the event handler works on what the latest draw left behind. The two
 * share the scroll position: the handler moves it and the next draw fits it to the current tree.
 */
#include "frontend/DebugOverlay.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "frontend/SceneRenderer.h"
#include "frontend/UiBatch.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

namespace kb {
namespace {

const Color kPanel{0.05f, 0.06f, 0.09f, 0.86f};
const Color kText{0.92f, 0.94f, 0.97f, 1.0f};
const Color kDim{0.55f, 0.58f, 0.64f, 1.0f};
const Color kAccent{1.0f, 0.62f, 0.2f, 1.0f};
const Color kSelect{0.25f, 0.45f, 0.85f, 0.55f};

// The dots count towards the limit: 40 bytes cut to 34 keep the first 31. n must be at least 3,
// because n - 3 is unsigned.
std::string shorten(std::string s, std::size_t n) {
  if (s.size() > n) s = s.substr(0, n - 3) + "...";
  return s;
}

}  // namespace

bool DebugOverlay::handle(const SDL_Event& e, const Vec2& scale) {
  if (!visible_) return false;
  if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_PAGEDOWN || e.key.keysym.sym == SDLK_PAGEUP)) {
    // Page keys walk the selection through the tree and keep it in view.
    int at = 0;
    // A selection that is not among the rows counts as row 0.
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].object == selected_.get()) at = static_cast<int>(i);
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs a range that
    // is not reversed.
    at = std::clamp(at + (e.key.keysym.sym == SDLK_PAGEDOWN ? 1 : -1), 0, std::max(0, static_cast<int>(rows_.size()) - 1));
    if (!rows_.empty()) selected_ = rows_[static_cast<std::size_t>(at)].object;
    if (at < scroll_) scroll_ = at;
    // Scrolls just far enough to make the row the last one shown: with 20 visible rows and no
    // scroll, moving to row 20 gives scroll 1.
    if (at >= scroll_ + visibleRows_) scroll_ = at - visibleRows_ + 1;
    return true;
  }
  if (e.type == SDL_MOUSEWHEEL) {
    // Only the lower limit is applied here; draw applies the upper one.
    scroll_ = std::max(0, scroll_ - e.wheel.y * 3);
    return true;
  }
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
    // The scale brings the event's coordinates into the units draw used for the panels.
    const float x = static_cast<float>(e.button.x) * scale.x, y = static_cast<float>(e.button.y) * scale.y;
    if (x < panelX_ || x > panelX_ + panelW_ || y < panelY_ || y > panelY_ + panelH_) return false;
    const int row = static_cast<int>((y - listTop_) / rowHeight_) + scroll_;
    // The test against listTop_ is needed because the cast rounds towards zero: a click half a row
    // above the list gives -0.5, which becomes 0 and would pick the first row shown.
    if (y >= listTop_ && row >= 0 && row < static_cast<int>(rows_.size())) selected_ = rows_[static_cast<std::size_t>(row)].object;
    return true;
  }
  // A release over the tree is claimed like the press, so a click there is claimed whole.
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
    const float x = static_cast<float>(e.button.x) * scale.x, y = static_cast<float>(e.button.y) * scale.y;
    return x >= panelX_ && x <= panelX_ + panelW_ && y >= panelY_ && y <= panelY_ + panelH_;
  }
  return false;
}

void DebugOverlay::draw(UiBatch& batch, Engine& engine, int width, int height, double frameMs, const SceneStats& stats) {
  // Runs while hidden too, so the figure has settled by the time it is shown. Zero means no sample
  // yet; after that a tenth of each new time is mixed in, so 10 ms followed by 20 ms reads 11.
  smoothedMs_ = smoothedMs_ == 0.0 ? frameMs : smoothedMs_ * 0.9 + frameMs * 0.1;
  if (!visible_) return;
  // Sizes grow with the window but never shrink: 720 pixels high or less gives 1, 1440 gives 2.
  const float k = std::max(1.0f, static_cast<float>(height) / 720.0f);
  const float size = 13.0f * k;
  rowHeight_ = 17.0f * k;

  // Header: timing and counts.
  char head[256];
  std::snprintf(head, sizeof head, "%.2f ms draw  |  %d shapes  %d sparks  %d lights  %d draw calls  |  t %.2f s  x%.2f",
                smoothedMs_, stats.shapes, stats.sparks, stats.lights, stats.drawCalls + 1, engine.time().time,
                engine.time().timeScale);
  batch.rect(0, 0, static_cast<float>(width), rowHeight_ * 1.5f, kPanel);
  batch.line(head, 8 * k, rowHeight_ * 1.05f, size, kText);

  // The object tree.
  rows_.clear();
  // Lists each parent directly before its children, which the indentation by depth relies on. It
  // is a std::function so that it can call itself by name; the root is not listed.
  std::function<void(GameObject&, int)> walk = [&](GameObject& o, int depth) {
    rows_.push_back({&o, depth});
    for (const auto& c : o.children()) walk(*c, depth + 1);
  };
  for (const auto& top : engine.scene().root().children()) walk(*top, 0);
  panelX_ = 0;
  panelY_ = rowHeight_ * 1.5f;
  panelW_ = std::min(330.0f * k, static_cast<float>(width) * 0.4f);
  panelH_ = static_cast<float>(height) - panelY_;
  batch.rect(panelX_, panelY_, panelW_, panelH_, kPanel);
  batch.line("Scene \"" + engine.scene().name() + "\"  (" + std::to_string(rows_.size()) + " objects)", 8 * k,
             panelY_ + rowHeight_ * 0.9f, size, kAccent, true);
  listTop_ = panelY_ + rowHeight_ * 1.3f;
  // Whole rows only: at height 720 the list has 672.4 pixels for rows of 17, so 39 fit.
  const int visibleRows = static_cast<int>((panelH_ - (listTop_ - panelY_)) / rowHeight_);
  visibleRows_ = visibleRows;
  if (!selected_) {
    // Until the player picks one: the first object that runs game code.
    for (const Row& r : rows_)
      if (std::any_of(r.object->components().begin(), r.object->components().end(),
                      [](const auto& c) { return c->alive() && c->type() && c->type()->isBehaviour; })) {
        selected_ = r.object;
        break;
      }
  }
  // The tree may have shrunk since the last frame or the wheel run past its end; 50 rows with 39
  // visible allow a scroll of at most 11.
  scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(rows_.size()) - visibleRows));
  for (int i = 0; i < visibleRows && scroll_ + i < static_cast<int>(rows_.size()); ++i) {
    const Row& r = rows_[static_cast<std::size_t>(scroll_ + i)];
    const float y = listTop_ + static_cast<float>(i) * rowHeight_;
    if (selected_.get() == r.object) batch.rect(0, y, panelW_, rowHeight_, kSelect);
    const std::string text = (r.object->children().empty() ? "  " : "- ") + shorten(r.object->name, 34);
    batch.line(text, (8.0f + 12.0f * static_cast<float>(r.depth)) * k, y + rowHeight_ * 0.78f, size,
               r.object->activeInHierarchy() ? kText : kDim);
  }

  // The selected object's components and fields.
  GameObject* sel = selected_.get();
  if (!sel) return;
  const float px = panelW_ + 8 * k;
  const float pw = std::min(460.0f * k, static_cast<float>(width) - px);
  std::vector<std::pair<std::string, Color>> lines;
  lines.push_back({sel->path() + "  [" + sel->tag + "]" + (sel->activeInHierarchy() ? "" : "  (hidden)"), kAccent});
  const Vec3 p = sel->transform().position();
  char pos[128];
  std::snprintf(pos, sizeof pos, "position %.2f %.2f %.2f", p.x, p.y, p.z);
  lines.push_back({pos, kDim});
  for (const auto& c : sel->components()) {
    if (!c->alive() || !c->type()) continue;
    const TypeInfo& t = *c->type();
    lines.push_back({t.name, kAccent});
    // The getters take the pointer that the type's self function returns; without one, every field
    // shows "?".
    const void* self = t.self ? t.self(c.get()) : nullptr;
    for (const FieldInfo& f : t.fields) {
      std::string value;
      // A getter that throws costs only its own value: the message is shown in its place and the
      // remaining fields still follow.
      try {
        value = self ? f.get(self).dump() : "?";
      } catch (const std::exception& ex) {
        value = std::string("<") + ex.what() + ">";
      }
      lines.push_back({"  " + f.name + (f.isStatic ? " (static)" : "") + " = " + shorten(value, 60), kText});
    }
  }
  // One extra row leaves a margin below the text, so 10 lines take 11 rows. The cap is the tree
  // panel's height, and lines past it are dropped by the loop below.
  const float ph = std::min(static_cast<float>(lines.size()) * rowHeight_ + rowHeight_, panelH_);
  batch.rect(px, panelY_, pw, ph, kPanel, 6 * k);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float y = panelY_ + rowHeight_ * (0.9f + static_cast<float>(i));
    if (y > panelY_ + ph) break;
    // The accent colour also marks headings, so the same comparison makes them bold.
    batch.line(lines[i].first, px + 8 * k, y, size, lines[i].second, lines[i].second == kAccent);
  }
}

}  // namespace kb
