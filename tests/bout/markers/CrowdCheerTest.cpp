// The crowd cheers at a knockdown: its spectators cross-fade to the cheer clips, seat by seat in
// turn; a blow that knocks nobody down leaves them as they were.
#include <gtest/gtest.h>

#include "bout/markers/CrowdCheer.h"
#include "bout/markers/HitFeedback.h"
#include "bout/markers/MarkerTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/AnimationSystem.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

TEST(CrowdCheer, SpectatorsCheerAtAKnockdownAndNotAtABlow) {
  registerMarkerTypes();
  registerAnimTypes();
  HitFeedback::clear();
  test::TestEngine t;
  installAnimationSystem(t.engine());
  Scene& s = t.newScene("Match1");
  GameObject* crowd = s.createObject("Crowd");
  std::vector<ClipAnimation*> seats;
  for (int i = 0; i < 3; ++i) {
    auto* c = s.createObject("Spectator" + std::to_string(i), crowd)->addComponent<ClipAnimation>();
    c->clips = {"idle", "applause", "celebration", "celebration2"};
    c->play("idle");
    seats.push_back(c);
  }
  GameObject* away = s.createObject("Away", crowd);
  away->setActive(false);
  auto* hidden = away->addComponent<ClipAnimation>();
  hidden->clips = {"idle", "celebration"};
  hidden->play("idle");
  crowd->addComponent<CrowdCheer>();
  t.step(2);
  HitFeedback::landed(Vec3(0, 2, 0), 0.5f, false);
  t.step(2);
  for (auto* c : seats) EXPECT_EQ(c->current(), "idle");
  HitFeedback::knockdown(false);
  t.step(1);
  EXPECT_EQ(seats[0]->current(), "celebration");
  EXPECT_EQ(seats[1]->current(), "celebration2");
  EXPECT_EQ(seats[2]->current(), "celebration");
  EXPECT_EQ(hidden->current(), "idle");  // a spectator not shown keeps still
  HitFeedback::clear();
}

}  // namespace
}  // namespace kb
