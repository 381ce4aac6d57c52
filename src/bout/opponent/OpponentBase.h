#pragma once
// What the four opponent kinds do alike, written once. Each kind is a complete class of its own,
//   class enemyController2 : public OpponentBase<enemyController2> { ... };
// that declares its own statics (`instance` and its animator slot), its own per-frame rules, and
// publishes with using-declarations exactly the shared operations it has: the base's operations
// are protected, so what a kind does not publish cannot be called from outside it, and a kind's
// reflection names only what it publishes.
//
// The fields every kind has live here, in the order the scene files and the console know them;
// `reflectFields` lists them in that order with the kind's statics and own fields in their places.
// A kind tells the base how it differs through constants:
//   kAnimatorField                    the name its animator slot is reflected under
//   kHeadFirst, kHeadAgain            a head blow: the trigger set at once, and the one set again
//                                     after "Idle" is cleared when the blow does not knock down
//   kBodyFirst, kBodyAgain            the same for a body blow (kBodyAgain nullptr: "Idle" is
//                                     only cleared)
//   kKnockdown                        the trigger of its knockdown
//   kPinsItsBody, kSwingSound         (optional, false here) it keeps `m_Rigidbody` / it has the
//                                     swing sound `throwPunchW`, stopped when the bout is won
// and through one hook, `static Handle<Animator>& animator()`, its animator slot.
#include "bout/SceneRefs.h"
#include "bout/opponent/OpponentMoves.h"
#include "bout/referee/GameContollers.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/ui/Slider.h"

namespace kb {

template <class Self>
class OpponentBase : public Behaviour {
  friend Self;

 public:
  Handle<GameObject> playerTransform;  // the player fighter

 private:
  Vec3 direction{0.0f};  // toward the player, level; recomputed by the per-frame step

 public:
  int enemyHealth = opponent::kFullHealth;
  Handle<Slider> enemyHB;
  Handle<AudioSource> hit1;      // a knockdown, after the referee's calls
  Handle<AudioSource> hit2;      // every blow received
  Handle<AudioSource> knockout;  // a knockdown
  Handle<AudioSource> throwPunch;
  Handle<AudioSource> crossPunch;
  Handle<AudioSource> hook;
  Handle<GameObject> BgMusic;
  Handle<GameObject> BgMusic1;
  Handle<GameObject> BgMusic2;
  Handle<GameObject> enemyOff;
  Handle<GameObject> LevelComplete;

  // The first live opponent of a kind keeps its claim.
  void awake() override {
    if (!Self::instance) Self::instance = &self();
  }
  void start() override { Self::animator() = gameObject().template getComponent<Animator>(); }

 protected:
  static constexpr bool kPinsItsBody = false;
  static constexpr bool kSwingSound = false;

  // Every reported blow counts, whatever the opponent is doing, even while it is down.
  void enemyReact() { blow(opponent::kHeadDamage, Self::kHeadFirst, Self::kHeadAgain); }
  void stomachReact() { blow(opponent::kBodyDamage, Self::kBodyFirst, Self::kBodyAgain); }

  void enemyKnockOut() {
    GameContollers::allowMovement = false;
    fullHealth();
    bout::setTrigger(anim(), Self::kKnockdown);
    bout::play(knockout);
    invoke("StartWalking", 7.0);
    bout::ask<GameContollers>(&GameContollers::scorePlayer);
    bout::ask<GameContollers>(&GameContollers::onScreenPoints);
    bout::ask<GameContollers>(&GameContollers::rounds);
    bout::play(hit1);
    if (GameContollers::playerScore == 2) {
      bout::ask<GameContollers>(&GameContollers::doReset2);
      if constexpr (Self::kSwingSound) bout::stop(self().throwPunchW);
    } else {
      startRoutine(resetCharacters());
    }
  }

  // Down for two seconds, then the bout moves again.
  Routine resetCharacters() {
    co_await wait(2.0);
    GameContollers::allowMovement = true;
  }

  void StartWalking() { bout::setTrigger(anim(), "Idle"); }
  void MovingNow() { bout::setTrigger(anim(), "forward"); }
  void FrontTurnAround() { bout::setTrigger(anim(), "turn"); }
  void BackTurnAround() { bout::setTrigger(anim(), "turn"); }
  void resetHealth() { fullHealth(); }

  // The lost-match view on the opponent's side: music off, the opponent's object away, its end
  // panel shown. Doing it twice changes nothing more.
  void DestroyEndGame() {
    bout::hide(BgMusic2);
    bout::hide(BgMusic1);
    bout::hide(BgMusic);
    bout::hide(enemyOff);
    bout::show(LevelComplete);
  }

  // One band test of the kinds that choose in every frame: its trigger is set when the band holds
  // and movement is allowed, else cleared. Returns whether it was set.
  bool band(const char* trigger, bool holds) {
    const bool on = holds && GameContollers::allowMovement;
    if (on)
      bout::setTrigger(anim(), trigger);
    else
      bout::clearTrigger(anim(), trigger);
    return on;
  }

  // The fields in the game's order, the kind's statics and own fields among them.
  template <class R>
  static void reflectFields(R& r) {
    using B = OpponentBase;
    r.field("playerTransform", &B::playerTransform).field("direction", &B::direction);
    if constexpr (Self::kPinsItsBody) r.field("m_Rigidbody", &Self::m_Rigidbody);
    r.staticField(Self::kAnimatorField, &Self::animator())
        .field("enemyHealth", &B::enemyHealth)
        .field("enemyHB", &B::enemyHB)
        .staticField("instance", &Self::instance)
        .field("hit1", &B::hit1)
        .field("hit2", &B::hit2)
        .field("knockout", &B::knockout)
        .field("throwPunch", &B::throwPunch);
    if constexpr (Self::kSwingSound) r.field("throwPunchW", &Self::throwPunchW);
    r.field("crossPunch", &B::crossPunch)
        .field("hook", &B::hook)
        .field("BgMusic", &B::BgMusic)
        .field("BgMusic1", &B::BgMusic1)
        .field("BgMusic2", &B::BgMusic2)
        .field("enemyOff", &B::enemyOff)
        .field("LevelComplete", &B::LevelComplete);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  static Handle<Animator>& anim() { return Self::animator(); }

  void blow(int damage, const char* first, const char* again) {
    bout::play(hit2, 1);
    bout::setTrigger(anim(), first);
    enemyHealth -= damage;
    bout::showHealth(enemyHB, enemyHealth);
    if (enemyHealth <= opponent::kKnockdownAt) {
      enemyKnockOut();
      return;
    }
    bout::clearTrigger(anim(), "Idle");
    if (again) bout::setTrigger(anim(), again);
  }

  void fullHealth() {
    enemyHealth = opponent::kFullHealth;
    bout::showHealth(enemyHB, enemyHealth);
  }
};

}  // namespace kb
