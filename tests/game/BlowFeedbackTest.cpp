// What a landed blow shows and sounds like, in real bouts through the controls: every attack that
// lands flashes where it landed, in every opponent class's match; the sound never reaches full
// scale, and a knockdown blow sounds louder than the blows before it; the win panel shows the
// match's score.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GameFixture.h"
#include "bout/markers/HitFeedback.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Label.h"
#include "support/Brawler.h"

namespace kb::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

int opponentHealth() {
  if (auto* o = enemyController::instance.get()) return o->enemyHealth;
  if (auto* o = enemyController2::instance.get()) return o->enemyHealth;
  if (auto* o = enemyController3::instance.get()) return o->enemyHealth;
  if (auto* o = EnemyController4::instance.get()) return o->enemyHealth;
  return -1;
}
void fullHealth() {
  if (auto* o = enemyController::instance.get()) o->enemyHealth = 100;
  if (auto* o = enemyController2::instance.get()) o->enemyHealth = 100;
  if (auto* o = enemyController3::instance.get()) o->enemyHealth = 100;
  if (auto* o = EnemyController4::instance.get()) o->enemyHealth = 100;
  if (auto* f = fighterController::instance.get()) f->Health = 100;
}

struct Attack {
  const char* op;
  const char* name;
};
const Attack kAttacks[] = {{"Lpunch", "jab"},  {"Rpunch", "cross"},    {"hook", "hook"},
                           {"uppercut", "upper"}, {"roundKick", "kick"}, {"knee", "knee"}};
const char* const kMatches[] = {"Match1", "Match5", "Match9", "Match13"};

class Impacts : public GameTest, public ::testing::WithParamInterface<const char*> {};

// Thirty presses of each attack, both fighters kept off a knockdown: every blow that took the
// opponent's health flashed the opponent's marker within a frame, at a point next to the player's
// striking limb.
TEST_P(Impacts, EveryLandedBlowFlashesWhereItLands) {
  ASSERT_TRUE(engine->loadNow(GetParam()));
  for (int i = 0; i < 30; ++i) engine->frame(kDt);
  GameObject* player = engine->scene().findByPath("Player");
  GameObject* opponent = engine->scene().findByPath("Opponent");
  ASSERT_TRUE(player && opponent);
  std::vector<const Collider*> limbs;
  for (const Collider* c : player->getComponentsInChildren<Collider>(true))
    if (c->tag() == "playerHand" || c->tag() == "playerLHand" || c->tag() == "playerRHand" || c->tag() == "RKick")
      limbs.push_back(c);
  int pointer = 500;
  GameObject* forward = engine->scene().findByPath("HUD/Controls/walkForwardController");
  ASSERT_NE(forward, nullptr);
  bool walking = false;
  int landedAll = 0;
  for (const Attack& a : kAttacks) {
    GameObject* button = engine->scene().findByPath(std::string("HUD/Attacks/") + a.op);
    ASSERT_NE(button, nullptr) << a.op;
    int presses = 0;
    std::vector<double> landedAt, flashedAt;  // game times
    double farthest = 0.0;
    for (int frame = 0; frame < 60 * 40 && presses < 30; ++frame) {
      fullHealth();
      const Vec3 d = opponent->transform().position() - player->transform().position();
      const float dist = std::sqrt(d.x * d.x + d.z * d.z);
      const bool near = dist < 2.1f;
      if (near == walking) {
        walking = !near;
        if (walking) engine->input().push(PointerDown{++pointer, Vec2{0.0f}, Handle<GameObject>(forward)});
        else engine->input().push(PointerUp{pointer});
      }
      if (near && fighterController::instance->idle() && frame % 20 == 0) {
        engine->input().push(PointerDown{++pointer, Vec2{0.0f}, Handle<GameObject>(button)});
        engine->input().push(PointerUp{pointer});
        ++presses;
      }
      const std::uint64_t mark = HitFeedback::latest();
      engine->frame(kDt);
      const double now = engine->time().time;
      if (opponentHealth() < 100) landedAt.push_back(now);
      // Flashes on the opponent, next to one of the player's limbs.
      for (const HitEvent& e : HitFeedback::since(mark)) {
        const Vec3 p = e.position;
        if (e.kind != HitEvent::Blow || e.onPlayer) continue;
        flashedAt.push_back(now);
        double nearest = 1e9;
        for (const Collider* c : limbs)
          nearest = std::min(nearest, static_cast<double>(glm::distance(p, c->transform().transformPoint(c->center))));
        farthest = std::max(farthest, nearest);
      }
    }
    // A limb reaches the marker's volume (the zone and a little more) a moment before the zone.
    int unflashed = 0;
    for (double t : landedAt)
      unflashed += std::none_of(flashedAt.begin(), flashedAt.end(), [t](double f) { return f <= t + 1e-9 && f > t - 0.25; });
    const int landed = static_cast<int>(landedAt.size());
    std::printf("[impacts] %s %-5s pressed %d landed %d unflashed %d, flash at most %.2f m from the limb\n",
                GetParam(), a.name, presses, landed, unflashed, farthest);
    EXPECT_EQ(unflashed, 0) << GetParam() << ": " << a.name << " blows that landed without a flash";
    EXPECT_LT(farthest, 0.35) << GetParam() << ": " << a.name << " flashed away from where it landed";
    landedAll += landed;
  }
  EXPECT_GE(landedAll, 30) << "blows landed in the match";
}

INSTANTIATE_TEST_SUITE_P(EachOpponentClass, Impacts, ::testing::ValuesIn(kMatches));

// A whole bout won through the controls, its sound mixed as a device would pull it (a frame's
// worth of samples after each frame): nothing reaches full scale, and each knockdown blow is
// clearly louder than a usual blow (the median of the blows' loudest moments).
TEST_F(GameTest, TheMixOfABoutNeverClipsAndAKnockdownSoundsLoudest) {
  ASSERT_TRUE(engine->loadNow("Match1"));
  AudioSystem* audio = engine->system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  std::vector<float> block(735);
  float peak = 0.0f, blowPeak = 0.0f, windowPeak = 0.0f;
  std::vector<float> blowPeaks, knockdownPeaks;
  int clipped = 0;
  double sinceKnockdown = 99.0, sinceBlow = 99.0;
  std::uint64_t seen = HitFeedback::latest();
  Brawler player(*engine);
  for (double t = 0.0; t < 300.0 && !engine->scene().findByPath("WinPanel")->activeInHierarchy(); t += kDt) {
    player.frame();
    audio->mix(block.data(), static_cast<int>(block.size()));
    float p = 0.0f;
    for (float s : block) {
      p = std::max(p, std::fabs(s));
      clipped += std::fabs(s) >= 0.999f;
    }
    peak = std::max(peak, p);
    for (const HitEvent& e : HitFeedback::since(seen)) {
      seen = e.number;
      if (e.kind == HitEvent::Knockdown) sinceKnockdown = 0.0, windowPeak = 0.0f;
      else if (sinceBlow >= 0.25) sinceBlow = 0.0, blowPeak = 0.0f;
    }
    if (sinceKnockdown < 0.25) windowPeak = std::max(windowPeak, p);
    else if (sinceBlow < 0.25) blowPeak = std::max(blowPeak, p);
    if (sinceKnockdown < 0.25 && sinceKnockdown + kDt >= 0.25) knockdownPeaks.push_back(windowPeak);
    if (sinceBlow < 0.25 && sinceBlow + kDt >= 0.25 && sinceKnockdown > 0.5) blowPeaks.push_back(blowPeak);
    sinceKnockdown += kDt;
    sinceBlow += kDt;
  }
  ASSERT_TRUE(engine->scene().findByPath("WinPanel")->activeInHierarchy());
  ASSERT_FALSE(blowPeaks.empty());
  std::sort(blowPeaks.begin(), blowPeaks.end());
  const float usual = blowPeaks[blowPeaks.size() / 2];
  std::printf("[mix] bout peak %.3f, %d samples at full scale; %zu blows, median peak %.3f, loudest %.3f\n", peak,
              clipped, blowPeaks.size(), usual, blowPeaks.back());
  EXPECT_EQ(clipped, 0);
  EXPECT_LT(peak, 0.95f);
  ASSERT_GE(knockdownPeaks.size(), 2u);
  for (float k : knockdownPeaks) {
    std::printf("[mix] knockdown peak %.3f\n", k);
    EXPECT_GT(k, usual * 1.3f) << "a knockdown blow sounds louder than a usual blow";
  }
}

// Match 1 won: the panel shows the match's bonus (1000 at its start, 2000 from its first frame
// on) and "HighScore" holds the digits it showed at its start.
TEST_F(GameTest, TheWinPanelShowsTheMatchScoreAndKeepsItAsTheHighScore) {
  ASSERT_EQ(play("Match1", false), 0) << printed.str();
  const Label* score = engine->scene().findByPath("WinPanel/Score")->getComponent<Label>();
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->text, "2000");
  EXPECT_EQ(ProgressStore::getString("HighScore"), "1000");
  EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
}

}  // namespace
}  // namespace kb::test
