/*
 * Turns laid-out UI elements into batch calls: a panel or picture, then slider bars, then label
 * text, then the focus ring. draw() walks the elements in order, and drawElement() first settles
 * where each one appears, through displayedRect(), and whether its control is held or under the
 * mouse, the latter through displayedHit(). Hit testing uses the same mirrored rectangles as
 * drawing, so the hover look follows what is seen. Nothing reaches the screen here; the batch must
 * be begun before and flushed after.
 */
#include "frontend/UiRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/input/PointerRouter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace kb {

const Button* buttonAbove(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const Button* b = o->getComponent<Button>()) return b;
  return nullptr;
}

bool mirrorsForLeftHand(const Canvas& canvas) {
  return !canvas.gameObject().getComponentsInChildren<PressControl>(false).empty();
}

TextBlock fitLabel(const Font& font, const std::vector<TextRun>& runs, const ScreenRect& box, float pixelScale,
                   const std::string& align) {
  // The 4 scaled pixels are 2 on each side, matching the 2.0f * s that drawElement() adds to the
  // text's x, so change both together. At scale 2 a box 200 wide leaves 192 for text.
  return fitText(font, runs, pixelScale, box.w - 4.0f * pixelScale, box.h, align);
}

namespace {
bool holdsControl(const GameObject& group) {
  return group.getComponentInChildren<Button>(false) || group.getComponentInChildren<PressControl>(false);
}
}  // namespace

ScreenRect displayedRect(const UiSystem& ui, const UiElement& e, bool mirrored) {
  ScreenRect r = e.rect;
  if (!mirrored || !e.canvas || !mirrorsForLeftHand(*e.canvas)) return r;
  const Vec2 screen = ui.screenSize();
  const GameObject* canvasObject = &e.canvas->gameObject();
  // The chain from the canvas down to this element; the first link that does not cover the
  // screen is the group that moves.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = e.object; o && o != canvasObject; o = o->parent()) chain.push_back(o);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto g = ui.screenRect(**it);
    // Both sides must reach 95% of the screen for a link to be passed over, so a full-width band
    // of small height already counts as a group.
    if (!g || (g->w >= screen.x * 0.95f && g->h >= screen.y * 0.95f)) continue;
    // Only the controls change hands: the health bars, names and markers stay where they are,
    // so "YOU" stays over the player's own bar.
    if (!holdsControl(**it)) return r;
    // Controls laid out one by one on a layer that covers the screen (the movement pad, the
    // strikes) move together, as the block they make there.
    ScreenRect block = *g;
    const GameObject* layer = (*it)->parent();
    // Directly under the canvas a group moves alone. On a layer, the active siblings with controls
    // widen the block: buttons at 40 to 140 and 160 to 260 make one from 40 to 260.
    if (layer && layer != canvasObject) {
      float x0 = g->x, x1 = g->x + g->w;
      for (const auto& sibling : layer->children())
        if (sibling->activeInHierarchy() && holdsControl(*sibling))
          if (const auto sr = ui.screenRect(*sibling)) {
            x0 = std::min(x0, sr->x);
            x1 = std::max(x1, sr->x + sr->w);
          }
      block.x = x0;
      block.w = x1 - x0;
    }
    // The block's left margin becomes its right margin. On a screen 1000 wide, a block of 220 at
    // 40 moves by (1000 - 40 - 220) - 40 = 700, so buttons at 40 and 160 land at 740 and 860 in
    // the same order. The shift is added to the element, which keeps its place inside the block.
    r.x += (screen.x - block.x - block.w) - block.x;
    break;
  }
  return r;
}

GameObject* displayedHit(const UiSystem& ui, const Vec2& p, bool mirrored) {
  const auto all = ui.elements();
  // Elements are painted first to last, so the search runs backwards to meet the topmost one
  // first.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* o = it->object;
    const Image* img = o->getComponent<Image>();
    const bool takes = o->getComponent<Button>() || o->getComponent<PressControl>() || (img && img->raycastTarget);
    if (!takes || !displayedRect(ui, *it, mirrored).contains(p)) continue;
    // The first element that takes the pointer settles the result, whatever controlFor() returns;
    // nothing beneath it is tried.
    return PointerRouter::controlFor(o);
  }
  return nullptr;
}

namespace {

const GameObject* controlAbove(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->getComponent<Button>() || o->getComponent<PressControl>()) return o;
  return nullptr;
}

float luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace

void UiRenderer::draw(const UiSystem& ui, const UiLook& look) {
  drawn_ = 0;
  const Vec2 screen = ui.screenSize();
  for (const UiElement& e : ui.elements()) drawElement(e, look, screen);
}

void UiRenderer::drawElement(const UiElement& e, const UiLook& look, const Vec2& screen) {
  const GameObject& o = *e.object;
  const UiSystem* ui = UiSystem::current();
  ScreenRect r = ui ? displayedRect(*ui, e, look.mirrored) : e.rect;
  const float s = e.pixelScale;

  // The looks of the control this element belongs to.
  Color tint(1.0f);
  if (const Button* b = buttonAbove(o)) tint = b->tint();
  const GameObject* control = controlAbove(o);
  bool pressed = false, hovered = false;
  if (control) {
    const PressControl* pc = control->getComponent<PressControl>();
    pressed = look.held.count(control) > 0 || (pc && pc->held());
    const Button* b = control->getComponent<Button>();
    // The comparison is with the control, not this element, so an icon on a button lights up along
    // with it. A negative x means no mouse, and a disabled button does not react.
    if (look.hover.x >= 0.0f && (!b || b->interactable) && ui)
      hovered = displayedHit(*ui, look.hover, look.mirrored) == control;
  }
  if (pressed) {
    // Pressed: the control sinks a little and darkens.
    const float inset = std::min(r.w, r.h) * 0.03f;
    r.x += inset;
    r.y += inset;
    r.w -= 2 * inset;
    r.h -= 2 * inset;
  }
  const float shade = pressed ? 0.72f : (hovered ? 1.12f : 1.0f);
  const bool fullScreen = r.w >= screen.x * 0.95f && r.h >= screen.y * 0.95f;
  // Square corners let an opaque backdrop take the batch's path without blending. Elsewhere small
  // boxes get a smaller radius: at s = 1 a height of 30 gives 9 instead of 12.
  const float radius = fullScreen ? 0.0f : std::min(12.0f * s, std::min(r.w, r.h) * 0.3f);
  bool drew = false;

  if (const Image* img = o.getComponent<Image>()) {
    Color c = img->color * tint;
    c = Color(glm::min(Vec3(c) * shade, Vec3(1.0f)), c.a);
    if (o.getComponent<Button>() || o.getComponent<PressControl>()) {
      // A soft shadow under controls lifts them off the scene behind.
      if (!pressed && c.a > 0.95f) batch_.rect(r.x, r.y + 3.0f * s, r.w, r.h, Color(0, 0, 0, 0.35f), radius, 10.0f * s);
      batch_.panel(r.x, r.y, r.w, r.h, c, radius, std::max(1.0f, 1.5f * s));
    } else if (img->sprite.empty()) {
      batch_.rect(r.x, r.y, r.w, r.h, c, radius);
    }
    if (!img->sprite.empty()) drawSprite(img->sprite, r.x, r.y, r.w, r.h, c);
    drew = true;
  }

  if (const Slider* sl = o.getComponent<Slider>()) {
    const float span = sl->maxValue - sl->minValue;
    // An empty range would divide by zero, so it shows an empty bar. Values outside the range are
    // clamped: 15 on a range of 0 to 10 gives a full one.
    const float f = span > 0.0f ? std::clamp((sl->value - sl->minValue) / span, 0.0f, 1.0f) : 0.0f;
    const float rr = r.h * 0.5f;
    batch_.rect(r.x, r.y, r.w, r.h, Color(0.05f, 0.06f, 0.08f, 0.75f) * tint, rr);
    const float pad = std::max(1.0f, r.h * 0.12f);
    const float fw = (r.w - 2 * pad) * f;
    if (fw > 0.5f) {
      const Color fc = sl->fillColor * tint;
      batch_.rect(r.x + pad, r.y + pad, fw, r.h - 2 * pad, fc, rr - pad);
      batch_.rect(r.x + pad, r.y + pad, fw, (r.h - 2 * pad) * 0.45f, Color(1, 1, 1, 0.18f * fc.a), rr - pad);
    }
    batch_.outline(r.x, r.y, r.w, r.h, Color(1, 1, 1, 0.25f), rr, std::max(1.0f, s));
    drew = true;
  }

  if (const Label* label = o.getComponent<Label>(); label && !label->text.empty()) {
    const auto runs = labelRuns(*label);
    const TextBlock block = fitLabel(batch_.font(), runs, r, s, label->align);
    const float x = r.x + 2.0f * s;
    const float y = r.y + (r.h - block.height) * 0.5f;
    Color t = tint;
    t = Color(glm::min(Vec3(t) * (pressed ? 0.85f : 1.0f), Vec3(1.0f)), t.a);
    // Light text, judged by the label's own colour before any tint, gets a dark copy under it;
    // white measures 1, pure blue 0.114.
    if (luminance(label->color) > 0.5f) {
      const float d = std::max(1.0f, 1.6f * s);
      // Copying the finished layout keeps the shadow's glyphs in step with the text's. Black stays
      // black under the tint t, which still scales its alpha.
      TextBlock shadow = block;
      for (PlacedGlyph& g : shadow.glyphs) g.color = Color(0, 0, 0, 0.55f * g.color.a);
      batch_.text(shadow, x + d, y + d, t);
    }
    batch_.text(block, x, y, t);
    drew = true;
  }
  if (look.focus == &o) {
    // The focus: a gold ring just outside the button, clear of its neighbours' shadows.
    const float gap = 4.0f * s, w = std::max(2.0f, 3.0f * s);
    // At s = 1 the outer edge lies 4 pixels outside the button and the ring is 3 thick inwards,
    // leaving 1 pixel between.
    batch_.outline(r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap, Color(1.0f, 0.79f, 0.28f, 1.0f), radius + gap, w);
  }
  if (drew) ++drawn_;
}

// The named pictures are built in a centred square of the shorter side; a name that matches none
// of them fills the whole box with a rounded rectangle.
void UiRenderer::drawSprite(const std::string& sprite, float x, float y, float w, float h, const Color& c) {
  const float side = std::min(w, h);
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  if (sprite == "lock") {
    // A padlock: a shackle ring over a rounded body.
    const float bw = side * 0.56f, bh = side * 0.42f;
    // The shackle goes first so the body covers its lower end. With side = 100 the ring ends 6.3
    // below the centre and the body starts 8.4 above it.
    batch_.outline(cx - bw * 0.32f, cy - bh * 1.05f, bw * 0.64f, bh * 1.2f, c, bw * 0.32f, side * 0.08f);
    batch_.rect(cx - bw * 0.5f, cy - bh * 0.2f, bw, bh, c, side * 0.06f);
    batch_.rect(cx - side * 0.035f, cy + bh * 0.05f, side * 0.07f, bh * 0.4f, Color(0, 0, 0, 0.55f * c.a),
                side * 0.035f);
    return;
  }
  if (sprite == "circle" || sprite == "target") {
    batch_.rect(cx - side * 0.5f, cy - side * 0.5f, side, side, c, side * 0.5f);
    if (sprite == "target") {
      batch_.outline(cx - side * 0.33f, cy - side * 0.33f, side * 0.66f, side * 0.66f, Color(1, 1, 1, c.a), side * 0.33f,
                     side * 0.07f);
      batch_.rect(cx - side * 0.12f, cy - side * 0.12f, side * 0.24f, side * 0.24f, Color(1, 1, 1, c.a), side * 0.12f);
    }
    return;
  }
  if (sprite == "glove") {
    // A boxing glove: the fist, the thumb and the cuff.
    batch_.rect(cx - side * 0.3f, cy - side * 0.38f, side * 0.6f, side * 0.55f, c, side * 0.27f);
    batch_.rect(cx - side * 0.4f, cy - side * 0.1f, side * 0.22f, side * 0.3f, c, side * 0.11f);
    batch_.rect(cx - side * 0.24f, cy + side * 0.18f, side * 0.48f, side * 0.2f, Color(Vec3(c) * 0.75f, c.a),
                side * 0.05f);
    return;
  }
  // Pictures drawn as a symbol of the font.
  const char* symbol = nullptr;
  if (sprite == "star") symbol = "\u2605";
  else if (sprite == "play" || sprite == "arrowRight") symbol = "\u25B6";
  else if (sprite == "arrowLeft" || sprite == "back") symbol = "\u25C0";
  else if (sprite == "check") symbol = "\u2713";
  else if (sprite == "close") symbol = "\u2715";
  else if (sprite == "pause") symbol = "\u2016";
  if (symbol) {
    TextStyle st;
    st.bold = true;
    st.color = c;
    st.size = side * 0.8f;
    const TextBlock b = layoutText(batch_.font(), {TextRun{symbol, st}}, 1.0f, 0.0f, "left");
    // The tint is white because c is already the style's colour and would otherwise be multiplied
    // in twice.
    batch_.text(b, cx - b.width * 0.5f, cy - b.height * 0.5f, Color(1.0f));
    return;
  }
  batch_.rect(x, y, w, h, c, std::min(12.0f, side * 0.3f));
}

}  // namespace kb
