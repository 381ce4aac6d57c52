/*
 * Draws ads and the leaderboard over the game and takes the input meant for them. Each draw lays
 * the views out afresh from the ad network's and social service's current state and stores the
 * rectangles of their buttons; handle later tests clicks and taps against those, so a button can
 * be hit only where the last draw put it. While a view is modal its presses are kept from the
 * game, but only a full-screen ad also stops the engine's frames.
 */
#include "frontend/ServiceViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/TextLayout.h"
#include "frontend/UiBatch.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/ServiceEventSystem.h"
#include "platform/core/Engine.h"
#include "platform/social/SocialService.h"

namespace kb {
namespace {

// The house style of everything the frontend draws itself.
const Color kInk{0.06f, 0.07f, 0.10f, 1.0f};
const Color kPanel{0.11f, 0.13f, 0.18f, 1.0f};
const Color kRow{1.0f, 1.0f, 1.0f, 0.05f};
const Color kText{0.94f, 0.95f, 0.97f, 1.0f};
const Color kDim{0.62f, 0.66f, 0.72f, 1.0f};
const Color kAccent{0.96f, 0.33f, 0.18f, 1.0f};
const Color kGold{1.0f, 0.76f, 0.23f, 1.0f};

// Text that keeps inside its box: wrapped at the box's width through the text layout, and
// smaller until the lines fit its height too; centred in the box's height, and in its width when
// `centre`.
void fitted(UiBatch& b, const std::string& s, const ScreenRect& box, float size, const Color& c, bool bold,
            bool centre) {
  TextStyle style;
  style.bold = bold;
  style.size = size;
  TextBlock block;
  // Each try is a tenth smaller: 20, 18, 16.2 and so on. If no size down to 8 fits, the last
  // layout tried is drawn although it overflows the box.
  for (; style.size >= 8.0f; style.size *= 0.9f) {
    block = layoutText(b.font(), {TextRun{s, style}}, 1.0f, box.w, centre ? "center" : "left");
    if (block.height <= box.h && block.width <= box.w + 0.5f) break;
  }
  b.text(block, box.x, box.y + (box.h - block.height) * 0.5f, c);
}

// Only paints: `enabled` changes the colours, and presses are matched elsewhere against the
// rectangle the caller stored.
void button(UiBatch& b, const ScreenRect& r, const std::string& label, float k, bool enabled) {
  const Color fill = enabled ? kAccent : Color(0.35f, 0.37f, 0.42f, 1.0f);
  b.rect(r.x, r.y + 3 * k, r.w, r.h, Color(0, 0, 0, 0.35f), 10 * k, 10 * k);
  b.rect(r.x, r.y, r.w, r.h, fill, 10 * k);
  fitted(b, label, ScreenRect{r.x + 8 * k, r.y, r.w - 16 * k, r.h}, r.h * 0.45f, enabled ? kText : kDim, true, true);
}

// A full-screen ad's close or skip button: pressable once it may be used, else counting down the
// whole seconds until it may ("Close in 2").
void countdownButton(UiBatch& b, const ScreenRect& r, const std::string& label, bool ready, double secondsShown,
                     float k) {
  if (ready) return button(b, r, label, k, true);
  // Rounding up keeps the label from reading 0 while the button is still locked: 0.3 s left shows
  // as 1.
  const int left = static_cast<int>(std::ceil(HouseAdNetwork::kInterstitialClosableAfter - secondsShown));
  button(b, r, label + " in " + std::to_string(left), k, false);
}

// The full-screen frame of an ad: a dim cover, a panel, its tag ("Ad", "Video") and headline.
ScreenRect fullScreenAd(UiBatch& b, float W, float H, float k, const std::string& tag, const std::string& headline) {
  b.rect(0, 0, W, H, Color(0.03f, 0.04f, 0.06f, 0.96f));
  // At 1280x720 k is 1, so the panel is 900 by 460 with its corner at (190, 130).
  const float pw = std::min(W * 0.8f, 900 * k), ph = std::min(H * 0.7f, 460 * k);
  const ScreenRect p{(W - pw) * 0.5f, (H - ph) * 0.5f, pw, ph};
  b.rect(p.x, p.y + 6 * k, pw, ph, Color(0, 0, 0, 0.5f), 18 * k, 24 * k);
  b.rect(p.x, p.y, pw, ph, kPanel, 18 * k);
  b.rect(p.x + 20 * k, p.y + 20 * k, 64 * k, 26 * k, kGold, 5 * k);
  fitted(b, tag, ScreenRect{p.x + 24 * k, p.y + 20 * k, 56 * k, 26 * k}, 17 * k, kInk, true, true);
  fitted(b, headline.empty() ? "kickbout" : headline,
         ScreenRect{p.x + 40 * k, p.y + ph * 0.18f, pw - 80 * k, ph * 0.36f}, 44 * k, kText, true, true);
  return p;
}

// The bottom-right button of a full-screen panel.
ScreenRect cornerButton(const ScreenRect& p, float k) {
  // Leaves 32 units to the panel's right edge and 22 to its bottom; for the 900 by 460 panel at
  // (190, 130) the button starts at (878, 510).
  return ScreenRect{p.x + p.w - 212 * k, p.y + p.h - 80 * k, 180 * k, 58 * k};
}

HouseAdNetwork::Screen houseScreen() {
  // Without a house network a default Screen stands in, so the drawing code needs no null check of
  // its own.
  const HouseAdNetwork* h = AdsSdk::instance().house();
  return h ? h->screen() : HouseAdNetwork::Screen{};
}

}  // namespace

bool ServiceViews::modalOpen() {
  return AdsSdk::instance().fullScreenAdOpen() || SocialService::instance().leaderboardOpen();
}

// The open leaderboard is left out on purpose of the test: it takes the input, yet the game runs
// on behind it.
bool ServiceViews::holdsGame() { return AdsSdk::instance().fullScreenAdOpen(); }

void ServiceViews::step(Engine& engine, double unscaledDelta) {
  // Exactly one branch runs per step. Under an ad the services still receive the real elapsed time
  // although the engine's frame is skipped.
  if (holdsGame())
    pumpServices(unscaledDelta);
  else
    engine.frame(unscaledDelta);
}

// The close or skip button of whatever full-screen view is on top, from a click, a tap or a key.
bool ServiceViews::pressAt(const Vec2& p) {
  HouseAdNetwork* house = AdsSdk::instance().house();
  // The leaderboard is asked first because draw paints it last, over any ad, and its Close button
  // has then replaced the ad's in closeButton_. A press that misses every button still returns
  // true, so it does not fall through to the game. The countdown is not checked here; the press is
  // simply passed on to the network.
  if (SocialService::instance().leaderboardOpen()) {
    if (closeButton_.contains(p)) SocialService::instance().closeLeaderboard();
  } else if (house && closeButton_.contains(p)) {
    house->pressClose();
  } else if (house && skipButton_.contains(p)) {
    house->pressSkip();
  }
  return true;
}

bool ServiceViews::handle(const SDL_Event& e, const Vec2& scale, const Vec2& screen) {
  if (modalOpen()) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        // SDL also reports a touch as a mouse click. The finger event below already handles the
        // tap, so this copy is swallowed, or one tap would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        // Mouse positions are in window units and need the scale, while finger positions run from
        // 0 to 1 and are multiplied by the screen size: 0.5 across a 1280 wide screen is 640.
        return pressAt(Vec2(static_cast<float>(e.button.x) * scale.x, static_cast<float>(e.button.y) * scale.y));
      case SDL_FINGERDOWN: return pressAt(Vec2(e.tfinger.x * screen.x, e.tfinger.y * screen.y));
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_RETURN) {
          HouseAdNetwork* house = AdsSdk::instance().house();
          // One key serves both kinds of ad: closing is tried first, and skipping only when
          // pressClose returns false.
          if (SocialService::instance().leaderboardOpen()) SocialService::instance().closeLeaderboard();
          else if (house && !house->pressClose()) house->pressSkip();
        }
        return true;
      case SDL_MOUSEMOTION:
      case SDL_FINGERMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERAXISMOTION:
      case SDL_TEXTINPUT: return true;
      // Releases go on to the game: a key or finger held when the view opened is let go there.
      default: return false;
    }
  }
  return false;
}

void ServiceViews::draw(UiBatch& b, int width, int height) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // Sizes are laid out for 1280x720 and scaled by the tighter axis, so 1920x1080 gives 1.5 and
  // 1280x1440 stays at 1.
  const float k = std::min(W / 1280.0f, H / 720.0f);
  clock_ += 1.0 / 60.0;
  // Cleared before the views are drawn, so a view that has gone leaves no button behind. The calls
  // below run from back to front, which pressAt relies on.
  closeButton_ = skipButton_ = ScreenRect{};
  drawAdBanner(b, W, H, k);
  drawInterstitial(b, W, H, k);
  drawVideo(b, W, H, k);
  if (SocialService::instance().leaderboardOpen()) drawLeaderboard(b, W, H, k);
}

void ServiceViews::drawAdBanner(UiBatch& b, float W, float H, float k) {
  const HouseAdNetwork::Screen s = houseScreen();
  if (!s.banner) return;
  const bool smart = s.banner->size == AdSize::Smart;
  const float bh = 50 * k * (smart ? 1.1f : 1.0f);
  // At 1280x720 a smart banner spans the full 1280 by 55; any other size gives 640 by 50, centred
  // from x = 320.
  const float bw = smart ? W : std::min(W, 640 * k);
  const float bx = (W - bw) * 0.5f;
  const bool top = s.banner->position == AdPosition::Top;
  const float by = top ? 0.0f : H - bh;
  b.rect(bx, by, bw, bh, Color(0.97f, 0.96f, 0.92f, 1.0f));
  // The gold line lies on the edge facing the game: the lower one for a top banner, the upper one
  // otherwise.
  b.rect(bx, top ? by + bh - 2 * k : by, bw, 2 * k, kGold);
  b.rect(bx + 10 * k, by + bh * 0.5f - 10 * k, 30 * k, 20 * k, kGold, 4 * k);
  b.line("Ad", bx + 15 * k, by + bh * 0.5f + 6 * k, 15 * k, kInk, true);
  fitted(b, s.banner->headline.empty() ? "kickbout" : s.banner->headline,
         ScreenRect{bx + 52 * k, by + 4 * k, bw - 64 * k, bh - 8 * k}, 20 * k, kInk, true, false);
}

void ServiceViews::drawInterstitial(UiBatch& b, float W, float H, float k) {
  const HouseAdNetwork::Screen s = houseScreen();
  if (!s.interstitial) return;
  const ScreenRect p = fullScreenAd(b, W, H, k, "Ad", s.interstitial->headline);
  // Stored even while the countdown runs, so early presses reach the network too.
  closeButton_ = cornerButton(p, k);
  countdownButton(b, closeButton_, "Close", s.closable, s.interstitialSeconds, k);
}

// The game grants nothing for a watched video, so the video says so rather than promising a reward.
void ServiceViews::drawVideo(UiBatch& b, float W, float H, float k) {
  const HouseAdNetwork::Screen s = houseScreen();
  // An interstitial takes precedence, so the two panels are never painted over each other and
  // skipButton_ stays empty meanwhile.
  if (!s.video || s.interstitial) return;
  const ScreenRect p = fullScreenAd(b, W, H, k, "Video", s.video->headline);
  const double length = HouseAdNetwork::kVideoLength;
  // Clamped so that the bar stays inside its track when the time runs past the end; halfway
  // through, an 820 wide track is filled to 410.
  const float f = static_cast<float>(std::clamp(s.videoSeconds / length, 0.0, 1.0));
  const float bx = p.x + 40 * k, bw = p.w - 80 * k, by = p.y + p.h * 0.62f;
  b.rect(bx, by, bw, 10 * k, Color(1, 1, 1, 0.15f), 5 * k);
  b.rect(bx, by, bw * f, 10 * k, kGold, 5 * k);
  char left[48];
  std::snprintf(left, sizeof left, "Ends in %d s",
                static_cast<int>(std::ceil(std::max(0.0, length - s.videoSeconds))));
  fitted(b, left, ScreenRect{bx, by + 20 * k, bw, 30 * k}, 22 * k, kDim, false, true);
  skipButton_ = cornerButton(p, k);
  countdownButton(b, skipButton_, "Skip", s.skippable, s.videoSeconds, k);
}

void ServiceViews::drawLeaderboard(UiBatch& b, float W, float H, float k) {
  SocialService& social = SocialService::instance();
  b.rect(0, 0, W, H, Color(0.02f, 0.03f, 0.05f, 0.8f));
  const float pw = std::min(W * 0.9f, 760 * k), ph = std::min(H * 0.9f, 640 * k);
  const float px = (W - pw) * 0.5f, py = (H - ph) * 0.5f;
  b.rect(px, py + 6 * k, pw, ph, Color(0, 0, 0, 0.5f), 18 * k, 24 * k);
  b.rect(px, py, pw, ph, kPanel, 18 * k);
  b.line("Leaderboard", px + 32 * k, py + 58 * k, 38 * k, kText, true);
  b.rect(px + 32 * k, py + 74 * k, 90 * k, 4 * k, kAccent, 2 * k);
  // y is the running top edge for everything below the title: notes, board headings and rows each
  // move it down by their own height plus a gap.
  float y = py + 92 * k;
  for (const std::string& note : social.leaderboardNotes()) {
    fitted(b, note, ScreenRect{px + 32 * k, y, pw - 64 * k, 52 * k}, 22 * k, kDim, false, false);
    y += 56 * k;
  }
  const auto& boards = social.leaderboardView();
  for (const LeaderboardBoard& board : boards) {
    // A lone board needs no heading, so its id is shown only to tell several apart.
    if (boards.size() > 1) {
      b.line(board.id, px + 32 * k, y + 18 * k, 18 * k, kDim, true);
      y += 30 * k;
    }
    for (const LeaderboardRow& row : board.rows) {
      // A row must end 90 units above the panel's bottom, which keeps it clear of the Close button
      // starting at 80. At 1280x720, one board without notes starts at y = 132 and fits ten rows,
      // 44 apart.
      if (y + 40 * k > py + ph - 90 * k) break;
      if (row.rank % 2 == 1) b.rect(px + 20 * k, y, pw - 40 * k, 40 * k, kRow, 8 * k);
      const Color rankColour = row.rank == 1 ? kGold : kText;
      b.line(std::to_string(row.rank), px + 36 * k, y + 28 * k, 22 * k, rankColour, true);
      // The name's box ends 20 units before the date column, so a long name shrinks or wraps
      // instead of running into it.
      fitted(b, row.player, ScreenRect{px + 90 * k, y + 6 * k, pw - 440 * k, 30 * k}, 22 * k, kText, row.rank == 1,
             false);
      b.line(row.date, px + pw - 330 * k, y + 28 * k, 18 * k, kDim);
      const std::string score = std::to_string(row.score);
      // Right-aligned by subtracting the measured width; size and boldness must match those drawn,
      // or the scores' right edges would not line up.
      b.line(score, px + pw - 40 * k - b.font().measure(score, 24 * k, true), y + 28 * k, 24 * k, kGold, true);
      y += 44 * k;
    }
    y += 12 * k;
  }
  // Overwrites the rectangle an interstitial may have stored earlier in the same draw, so the
  // topmost view owns the button.
  closeButton_ = ScreenRect{px + pw - 212 * k, py + ph - 80 * k, 180 * k, 58 * k};
  button(b, closeButton_, "Close", k, true);
}

}  // namespace kb
