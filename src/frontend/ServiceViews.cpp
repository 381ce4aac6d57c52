#include "frontend/ServiceViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/UiBatch.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Engine.h"
#include "platform/replay/ReplayService.h"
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

void button(UiBatch& b, const ScreenRect& r, const char* label, float k, bool enabled) {
  const Color fill = enabled ? kAccent : Color(0.35f, 0.37f, 0.42f, 1.0f);
  b.rect(r.x, r.y + 3 * k, r.w, r.h, Color(0, 0, 0, 0.35f), 10 * k, 10 * k);
  b.rect(r.x, r.y, r.w, r.h, fill, 10 * k);
  const float size = r.h * 0.45f;
  const float w = b.font().measure(label, size, true);
  b.line(label, r.x + (r.w - w) * 0.5f, r.y + r.h * 0.5f + size * 0.36f, size, enabled ? kText : kDim, true);
}

void centred(UiBatch& b, const std::string& s, float cx, float baseline, float size, const Color& c, bool bold) {
  b.line(s, cx - b.font().measure(s, size, bold) * 0.5f, baseline, size, c, bold);
}

}  // namespace

bool ServiceViews::modalOpen() {
  const AdsSdk& ads = AdsSdk::instance();
  return ads.openInterstitial() != nullptr || ads.videoPlaying() || SocialService::instance().leaderboardOpen();
}

const ReplayOverride* ServiceViews::replay(Engine&) {
  override_.hidden.clear();
  override_.ghosts.clear();
  replayShown_ = false;
  const ReplayService* rs = ReplayService::current();
  if (!rs || !rs->playing() || rs->playbacksBegun() == skippedPlayback_) return nullptr;
  for (const ReplayObjectView& v : rs->playback().objects) {
    if (const GameObject* live = v.live.get()) override_.hidden.insert(live);
    if (v.ghost && v.present && v.active) override_.ghosts.push_back(v.ghost);
  }
  replayShown_ = true;
  replayTime_ = rs->playback().time;
  replayLength_ = rs->playback().length;
  return &override_;
}

bool ServiceViews::pressAt(const Vec2& p) {
  AdsSdk& ads = AdsSdk::instance();
  if (SocialService::instance().leaderboardOpen()) {
    if (closeButton_.contains(p)) SocialService::instance().closeLeaderboard();
    return true;
  }
  if (ads.openInterstitial()) {
    if (closeButton_.contains(p)) ads.closeInterstitial();
    return true;
  }
  if (ads.videoPlaying()) {
    if (skipButton_.contains(p)) ads.skipVideo();
    return true;
  }
  return false;
}

bool ServiceViews::handle(const SDL_Event& e, const Vec2& scale, const Vec2& screen) {
  const bool modal = modalOpen();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) return modal;
      if (modal) return pressAt(Vec2(static_cast<float>(e.button.x) * scale.x, static_cast<float>(e.button.y) * scale.y));
      break;
    case SDL_FINGERDOWN:
      if (modal) return pressAt(Vec2(e.tfinger.x * screen.x, e.tfinger.y * screen.y));
      break;
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
      if (modal) return true;
      break;
    case SDL_KEYDOWN:
      if (modal) {
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_RETURN) {
          if (SocialService::instance().leaderboardOpen()) SocialService::instance().closeLeaderboard();
          else if (AdsSdk::instance().openInterstitial()) AdsSdk::instance().closeInterstitial();
          else if (AdsSdk::instance().videoPlaying()) AdsSdk::instance().skipVideo();
        }
        return true;
      }
      break;
    case SDL_KEYUP:
      if (modal) return true;
      break;
    default: break;
  }
  // A tap or a key during a replay skips to live play; that press is the skip's alone.
  if (replayShown_ && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                       (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym != SDLK_F1))) {
    if (ReplayService* rs = ReplayService::current()) {
      skippedPlayback_ = rs->playbacksBegun();
      rs->skipPlayback();
    }
    replayShown_ = false;
    return true;
  }
  return false;
}

void ServiceViews::draw(UiBatch& b, int width, int height) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float k = std::min(W / 1280.0f, H / 720.0f);
  clock_ += 1.0 / 60.0;
  closeButton_ = skipButton_ = ScreenRect{};

  if (replayShown_) {
    // The banner runs along the bottom, under the controls, so the health bars at the top stay
    // readable through the replay.
    const float bar = 56 * k;
    const float mid = H - bar * 0.5f;  // the banner's middle line
    b.rect(0, H - bar, W, bar, Color(0, 0, 0, 0.6f));
    const float pulse = 0.6f + 0.4f * static_cast<float>(std::sin(clock_ * 6.0));
    b.rect(24 * k, mid - 8 * k, 16 * k, 16 * k, Color(kAccent.r, kAccent.g, kAccent.b, pulse), 8 * k);
    b.line("REPLAY", 50 * k, mid + 11 * k, 30 * k, kText, true);
    const float f = replayLength_ > 0 ? static_cast<float>(std::clamp(replayTime_ / replayLength_, 0.0, 1.0)) : 0.0f;
    const float px = 190 * k, pw = W * 0.4f;
    b.rect(px, mid - 3 * k, pw, 6 * k, Color(1, 1, 1, 0.2f), 3 * k);
    b.rect(px, mid - 3 * k, pw * f, 6 * k, kAccent, 3 * k);
    const char* hint = "tap or press a key to skip";
    b.line(hint, W - b.font().measure(hint, 18 * k, false) - 24 * k, mid + 6 * k, 18 * k, kDim);
  }

  const AdsSdk& ads = AdsSdk::instance();
  if (const BannerView* banner = ads.visibleBanner()) {
    const float bh = 50 * k * (banner->size() == AdSize::Smart ? 1.1f : 1.0f);
    const float bw = banner->size() == AdSize::Smart ? W : std::min(W, 640 * k);
    const float bx = (W - bw) * 0.5f;
    const float by = banner->position() == AdPosition::Top ? 0.0f : H - bh;
    b.rect(bx, by, bw, bh, Color(0.97f, 0.96f, 0.92f, 1.0f));
    b.rect(bx, banner->position() == AdPosition::Top ? by + bh - 2 * k : by, bw, 2 * k, kGold);
    b.rect(bx + 10 * k, by + bh * 0.5f - 10 * k, 30 * k, 20 * k, kGold, 4 * k);
    b.line("Ad", bx + 15 * k, by + bh * 0.5f + 6 * k, 15 * k, kInk, true);
    const std::string headline = banner->headline().empty() ? "kickbout" : banner->headline();
    b.line(headline, bx + 52 * k, by + bh * 0.5f + 7 * k, 20 * k, kInk, true);
  }

  auto fullScreen = [&](const std::string& tag, const std::string& headline) {
    b.rect(0, 0, W, H, Color(0.03f, 0.04f, 0.06f, 0.96f));
    const float pw = std::min(W * 0.8f, 900 * k), ph = std::min(H * 0.7f, 460 * k);
    const float px = (W - pw) * 0.5f, py = (H - ph) * 0.5f;
    b.rect(px, py + 6 * k, pw, ph, Color(0, 0, 0, 0.5f), 18 * k, 24 * k);
    b.rect(px, py, pw, ph, kPanel, 18 * k);
    b.rect(px + 20 * k, py + 20 * k, 52 * k, 26 * k, kGold, 5 * k);
    b.line(tag, px + 28 * k, py + 40 * k, 17 * k, kInk, true);
    centred(b, headline.empty() ? "kickbout" : headline, W * 0.5f, py + ph * 0.45f, 44 * k, kText, true);
    return ScreenRect{px, py, pw, ph};
  };

  if (ads.openInterstitial()) {
    const ScreenRect p = fullScreen("Ad", ads.openInterstitial()->headline());
    const bool closable = ads.interstitialClosable();
    closeButton_ = ScreenRect{p.x + p.w - 200 * k, p.y + p.h - 80 * k, 180 * k, 58 * k};
    if (!closable) {
      char wait[32];
      std::snprintf(wait, sizeof wait, "Close in %d",
                    static_cast<int>(std::ceil(AdsSdk::kInterstitialClosableAfter - ads.interstitialSecondsShown())));
      button(b, closeButton_, wait, k, false);
    } else {
      button(b, closeButton_, "Close", k, true);
    }
  } else if (ads.videoPlaying()) {
    const RewardedVideoAd* v = ads.rewardedVideo().get();
    const ScreenRect p = fullScreen("Video", v ? v->headline() : std::string());
    const float f = static_cast<float>(std::clamp(ads.videoSecondsPlayed() / AdsSdk::kVideoLength, 0.0, 1.0));
    const float bx = p.x + 40 * k, bw = p.w - 80 * k, by = p.y + p.h * 0.62f;
    b.rect(bx, by, bw, 10 * k, Color(1, 1, 1, 0.15f), 5 * k);
    b.rect(bx, by, bw * f, 10 * k, kGold, 5 * k);
    char left[48];
    std::snprintf(left, sizeof left, "Reward in %d s",
                  static_cast<int>(std::ceil(std::max(0.0, AdsSdk::kVideoLength - ads.videoSecondsPlayed()))));
    centred(b, left, W * 0.5f, by + 44 * k, 22 * k, kDim, false);
    skipButton_ = ScreenRect{p.x + p.w - 200 * k, p.y + p.h - 80 * k, 180 * k, 58 * k};
    button(b, skipButton_, "Skip", k, true);
  }

  if (SocialService::instance().leaderboardOpen()) {
    b.rect(0, 0, W, H, Color(0.02f, 0.03f, 0.05f, 0.8f));
    const float pw = std::min(W * 0.9f, 760 * k), ph = std::min(H * 0.9f, 640 * k);
    const float px = (W - pw) * 0.5f, py = (H - ph) * 0.5f;
    b.rect(px, py + 6 * k, pw, ph, Color(0, 0, 0, 0.5f), 18 * k, 24 * k);
    b.rect(px, py, pw, ph, kPanel, 18 * k);
    b.line("Leaderboard", px + 32 * k, py + 58 * k, 38 * k, kText, true);
    b.rect(px + 32 * k, py + 74 * k, 90 * k, 4 * k, kAccent, 2 * k);
    float y = py + 110 * k;
    const auto& boards = SocialService::instance().leaderboardView();
    if (boards.empty() || std::all_of(boards.begin(), boards.end(), [](const auto& bd) { return bd.rows.empty(); }))
      b.line("No scores yet: win a match to set one.", px + 32 * k, y + 20 * k, 22 * k, kDim);
    for (const LeaderboardBoard& board : boards) {
      if (boards.size() > 1) {
        b.line(board.id, px + 32 * k, y + 18 * k, 18 * k, kDim, true);
        y += 30 * k;
      }
      for (const LeaderboardRow& row : board.rows) {
        if (y + 40 * k > py + ph - 90 * k) break;
        if (row.rank % 2 == 1) b.rect(px + 20 * k, y, pw - 40 * k, 40 * k, kRow, 8 * k);
        const Color rankColour = row.rank == 1 ? kGold : kText;
        b.line(std::to_string(row.rank), px + 36 * k, y + 28 * k, 22 * k, rankColour, true);
        b.line(row.player, px + 90 * k, y + 28 * k, 22 * k, kText, row.rank == 1);
        b.line(row.date, px + pw - 330 * k, y + 28 * k, 18 * k, kDim);
        const std::string score = std::to_string(row.score);
        b.line(score, px + pw - 40 * k - b.font().measure(score, 24 * k, true), y + 28 * k, 24 * k, kGold, true);
        y += 44 * k;
      }
      y += 12 * k;
    }
    closeButton_ = ScreenRect{px + pw - 212 * k, py + ph - 80 * k, 180 * k, 58 * k};
    button(b, closeButton_, "Close", k, true);
  }
}

}  // namespace kb
