/*
 * Shows a running replay as a small second view of the scene. Each frame update() turns the
 * playback into override_, renderScene() draws the scene with it into picture_, and present()
 * copies that picture to the bound framebuffer and lays the frame, label and progress bar over it.
 * Drawing and input both depend on shown_, which update() sets, and both use placement(), so the
 * picture and its tap area coincide.
 */
#include "frontend/ReplayInset.h"

#include <algorithm>
#include <cmath>

#include "frontend/UiBatch.h"
#include "platform/replay/ReplayService.h"

namespace kb {
namespace {
const Color kText{0.94f, 0.95f, 0.97f, 1.0f};
const Color kDim{0.75f, 0.78f, 0.84f, 1.0f};
const Color kAccent{0.96f, 0.33f, 0.18f, 1.0f};
const Color kGold{1.0f, 0.76f, 0.23f, 1.0f};

// The smaller ratio wins, so a wide 1920 x 720 screen gets 1, not 1.5.
float unit(int width, int height) { return std::min(width / 1280.0f, height / 720.0f); }
}  // namespace

ScreenRect ReplayInset::placement(int width, int height) {
  // A third of the screen's width, of the screen's shape (the same camera frames it), under the
  // opponent's health bar and above the attack buttons.
  const float k = unit(width, height);
  // At 1280 x 720 this gives 384 x 216 at x 872, y 104. Whole-number sizes let renderScene() cast
  // them to int without loss.
  const float w = std::round(static_cast<float>(width) * 0.3f);
  const float h = std::round(w * static_cast<float>(height) / static_cast<float>(std::max(width, 1)));
  return ScreenRect{static_cast<float>(width) - w - 24 * k, 104 * k, w, h};
}

const ReplayOverride* ReplayInset::update() {
  override_ = ReplayOverride{};
  shown_ = false;
  const ReplayService* rs = ReplayService::current();
  // A skipped playback stays hidden until the service's count differs from the number skip()
  // stored.
  if (!rs || !rs->playing() || rs->playbacksBegun() == skippedPlayback_) return nullptr;
  for (const ReplayObjectView& v : rs->playback().objects) {
    // The live object is hidden in the inset whether or not its ghost is drawn, so one absent at
    // the recorded time does not show up in its live pose.
    if (const GameObject* live = v.live.get()) override_.hidden.insert(live);
    if (v.ghost && v.present && v.active) override_.ghosts.push_back(v.ghost);
  }
  override_.sparks = rs->ghostSparks();
  override_.ownSparks = true;  // live sparks are not part of the replay
  shown_ = true;
  time_ = rs->playback().time;
  length_ = rs->playback().length;
  slow_ = rs->playback().slowNow;
  return &override_;
}

void ReplayInset::renderScene(SceneRenderer& renderer, const Scene& scene, int width, int height) {
  if (!shown_) return;
  const ScreenRect r = placement(width, height);
  const int w = static_cast<int>(r.w), h = static_cast<int>(r.h);
  if (w < 8 || h < 8) return;
  picture_.ensure(w, h, true);
  if (!picture_.ready()) return;
  const GLuint target = RenderTarget::boundDraw();
  glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer());
  renderer.render(scene, w, h, false, &override_);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // The renderer left the viewport at the inset's size; the main view needs the whole screen
  // again.
  glViewport(0, 0, width, height);
}

void ReplayInset::present(UiBatch& b, int width, int height) {
  // Advances a sixtieth of a second per call, hidden or not; it only drives the label dot's pulse,
  // between 0.2 and 1 alpha.
  clock_ += 1.0 / 60.0;
  if (!shown_ || !picture_.ready()) return;
  const ScreenRect r = placement(width, height);
  // placement() measures y from the top and GL from the bottom: at 1280 x 720 the picture's lower
  // edge is 720 - 104 - 216 = 400.
  picture_.copyTo(RenderTarget::boundDraw(), static_cast<int>(r.x),
                  height - static_cast<int>(r.y) - picture_.height());
  const float k = unit(width, height);
  b.begin(width, height);
  b.outline(r.x - 3 * k, r.y - 3 * k, r.w + 6 * k, r.h + 6 * k, kAccent, 6 * k, 3 * k);
  // The label, top left inside the frame.
  const float pulse = 0.6f + 0.4f * static_cast<float>(std::sin(clock_ * 6.0));
  b.rect(r.x + 8 * k, r.y + 8 * k, (slow_ ? 250 : 120) * k, 32 * k, Color(0, 0, 0, 0.6f), 6 * k);
  b.rect(r.x + 16 * k, r.y + 18 * k, 12 * k, 12 * k, Color(kAccent.r, kAccent.g, kAccent.b, pulse), 6 * k);
  b.line("REPLAY", r.x + 36 * k, r.y + 32 * k, 20 * k, kText, true);
  if (slow_) b.line("SLOW MOTION", r.x + 124 * k, r.y + 32 * k, 18 * k, kGold, true);
  // The Skip button, top right inside the frame: the whole inset takes the tap.
  const float bw = 104 * k, bh = 32 * k;
  b.rect(r.x + r.w - bw - 8 * k, r.y + 8 * k, bw, bh, Color(0, 0, 0, 0.6f), 6 * k);
  b.line("Skip  Tab", r.x + r.w - bw + 2 * k, r.y + 30 * k, 17 * k, kDim, true);
  // Progress along the bottom.
  const float f = length_ > 0 ? static_cast<float>(std::clamp(time_ / length_, 0.0, 1.0)) : 0.0f;
  b.rect(r.x + 8 * k, r.y + r.h - 14 * k, r.w - 16 * k, 5 * k, Color(1, 1, 1, 0.25f), 2 * k);
  b.rect(r.x + 8 * k, r.y + r.h - 14 * k, (r.w - 16 * k) * f, 5 * k, kAccent, 2 * k);
  b.flush();
}

void ReplayInset::skip() {
  if (ReplayService* rs = ReplayService::current()) {
    // Stored so that update() keeps this playback hidden even if the service still reports it as
    // playing.
    skippedPlayback_ = rs->playbacksBegun();
    rs->skipPlayback();
  }
  shown_ = false;
}

bool ReplayInset::handle(const SDL_Event& e, const Vec2& scale, const Vec2& screen) {
  const ScreenRect r = placement(static_cast<int>(screen.x), static_cast<int>(screen.y));
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can mirror a touch as a mouse press; the finger events below handle those.
      if (!shown_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      if (!r.contains(Vec2(static_cast<float>(e.button.x) * scale.x, static_cast<float>(e.button.y) * scale.y)))
        return false;
      mouseOnInset_ = true;
      skip();
      return true;
    case SDL_MOUSEBUTTONUP:
      // Tests the flag, not shown_, because skip() has already cleared shown_ by the time the
      // button lifts.
      if (!mouseOnInset_ || e.button.button != SDL_BUTTON_LEFT) return false;
      mouseOnInset_ = false;  // the lift of the skip's press is the skip's too
      return true;
    case SDL_FINGERDOWN:
      if (!shown_ || !r.contains(Vec2(e.tfinger.x * screen.x, e.tfinger.y * screen.y))) return false;
      fingersOnInset_.insert(e.tfinger.fingerId);
      skip();
      return true;
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // A finger that began on the inset stays the inset's until it lifts, wherever it moves, so
      // the game gets no motion or lift without its press.
      if (!fingersOnInset_.count(e.tfinger.fingerId)) return false;
      if (e.type == SDL_FINGERUP) fingersOnInset_.erase(e.tfinger.fingerId);
      return true;
    case SDL_KEYDOWN:
      if (!shown_ || e.key.keysym.sym != SDLK_TAB || e.key.repeat) return false;
      skip();
      return true;
    default: return false;
  }
}

}  // namespace kb
