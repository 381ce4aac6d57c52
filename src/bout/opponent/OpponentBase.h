#pragma once
// What the four opponent kinds do alike, written once. Each kind is a complete class of its own,
//   class enemyController2 : public OpponentBase<enemyController2> { ... };
// that declares its own statics (`instance` and its animator slot), its own per-frame rules, and
// one record of how it differs, `static constexpr opponent::Constants kConstants`: the name and
// address of its animator slot, its reaction and knockdown triggers, whether it pins its body and
// has the swing sound, and the set of shared operations it publishes. An operation a kind does not
// publish cannot be called on it (its requirement fails at compile time) and is not reflected, so
// it cannot be bound or called by name either.
//
// The fields every kind has live here, in the order the scene files and the console know them;
// `reflectFields` lists them in that order with the kind's statics and own fields in their places,
// and `reflectOps` names the published operations; `reflect` is both, for a kind without
// operations of its own. `facePlayer` is the start of every kind's per-frame choice.
#include "bout/SceneRefs.h"
#include "bout/opponent/OpponentMoves.h"
#include "bout/referee/GameContollers.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/ui/Slider.h"

namespace kb {

namespace opponent {

// The shared operations, for a kind's `publishes` set.
enum Op : unsigned {
  kEnemyReact = 1u << 0,
  kStomachReact = 1u << 1,
  kEnemyKnockOut = 1u << 2,
  kStartWalking = 1u << 3,
  kResetHealth = 1u << 4,
  kFrontTurnAround = 1u << 5,
  kBackTurnAround = 1u << 6,
  kMovingNow = 1u << 7,
  kDestroyEndGame = 1u << 8,
  // What every kind has: taking blows, going down, getting up.
  kEveryKind = kEnemyReact | kStomachReact | kEnemyKnockOut | kStartWalking | kResetHealth,
  kWallTurns = kFrontTurnAround | kBackTurnAround,
};

// The triggers of a kind's reactions. A head blow: the trigger set at once, and the one set again
// after "Idle" is cleared when the blow does not knock down; the same for a body blow (bodyAgain
// nullptr: "Idle" is only cleared); and the trigger of its knockdown.
struct Reactions {
  const char* headFirst;
  const char* headAgain;
  const char* bodyFirst;
  const char* bodyAgain;
  const char* knockdown;
};
// Kinds 2 and 4 react alike.
inline constexpr Reactions kVariantReactions{"headHit", "headHit", "Stomach", "Stomach", "knockout"};

// How one opponent kind differs from the others.
struct Constants {
  const char* animatorField;   // the name its animator slot is reflected under
  Handle<Animator>* animator;  // its animator slot, one for every opponent of the kind
  Reactions reactions;
  unsigned publishes;  // the shared operations it has (Op)
  bool pinsItsBody = false;  // it keeps `m_Rigidbody` and sets its freeze flags
  bool swingSound = false;   // it has `throwPunchW`, stopped when the bout is won
};

}  // namespace opponent

template <class Self>
class OpponentBase : public Behaviour {
  friend Self;

  static constexpr bool publishes(unsigned op) { return (Self::kConstants.publishes & op) != 0; }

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

  // A kind's reflection: its fields and the shared operations it publishes. A kind with operations
  // of its own declares a `reflect` of its own that calls this one and adds them.
  template <class R>
  static void reflect(R& r) {
    reflectFields(r);
    reflectOps(r);
  }

  // The first live opponent of a kind keeps its claim.
  void awake() override {
    if (!Self::instance) Self::instance = &self();
  }
  void start() override { anim() = gameObject().template getComponent<Animator>(); }

  // Every reported blow counts, whatever the opponent is doing, even while it is down.
  void enemyReact()
    requires(publishes(opponent::kEnemyReact))
  {
    blow(opponent::kHeadDamage, C().reactions.headFirst, C().reactions.headAgain);
  }
  void stomachReact()
    requires(publishes(opponent::kStomachReact))
  {
    blow(opponent::kBodyDamage, C().reactions.bodyFirst, C().reactions.bodyAgain);
  }

  void enemyKnockOut()
    requires(publishes(opponent::kEnemyKnockOut))
  {
    GameContollers::allowMovement = false;
    fullHealth();
    bout::setTrigger(anim(), C().reactions.knockdown);
    bout::play(knockout);
    invoke("StartWalking", 7.0);
    bout::ask<GameContollers>(&GameContollers::scorePlayer);
    bout::ask<GameContollers>(&GameContollers::onScreenPoints);
    bout::ask<GameContollers>(&GameContollers::rounds);
    bout::play(hit1);
    if (GameContollers::playerScore == 2) {
      bout::ask<GameContollers>(&GameContollers::doReset2);
      if constexpr (Self::kConstants.swingSound) bout::stop(self().throwPunchW);
    } else {
      startRoutine(resetCharacters());
    }
  }

  // Down for two seconds, then the bout moves again.
  Routine resetCharacters() {
    co_await wait(2.0);
    GameContollers::allowMovement = true;
  }

  void StartWalking()
    requires(publishes(opponent::kStartWalking))
  {
    bout::setTrigger(anim(), "Idle");
  }
  void MovingNow()
    requires(publishes(opponent::kMovingNow))
  {
    bout::setTrigger(anim(), "forward");
  }
  void FrontTurnAround()
    requires(publishes(opponent::kFrontTurnAround))
  {
    bout::setTrigger(anim(), "turn");
  }
  void BackTurnAround()
    requires(publishes(opponent::kBackTurnAround))
  {
    bout::setTrigger(anim(), "turn");
  }
  void resetHealth()
    requires(publishes(opponent::kResetHealth))
  {
    fullHealth();
  }

  // The lost-match view on the opponent's side: music off, the opponent's object away, its end
  // panel shown. Doing it twice changes nothing more.
  void DestroyEndGame()
    requires(publishes(opponent::kDestroyEndGame))
  {
    lostMatchView();
  }

 protected:
  void lostMatchView() {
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

  // What a kind that chooses by distance does first in a frame: turn toward the player by
  // `turnRate` of the way, log the level distance to the player and answer it.
  float facePlayer(float turnRate) {
    const float d = opponent::measure(transform(), playerTransform, direction);
    opponent::turnToward(transform(), direction, turnRate);
    bout::logNumber(d);
    return d;
  }

  // The fields in the game's order, the kind's statics and own fields among them.
  template <class R>
  static void reflectFields(R& r) {
    using B = OpponentBase;
    r.field("playerTransform", &B::playerTransform).field("direction", &B::direction);
    if constexpr (Self::kConstants.pinsItsBody) r.field("m_Rigidbody", &Self::m_Rigidbody);
    r.staticField(C().animatorField, C().animator)
        .field("enemyHealth", &B::enemyHealth)
        .field("enemyHB", &B::enemyHB)
        .staticField("instance", &Self::instance)
        .field("hit1", &B::hit1)
        .field("hit2", &B::hit2)
        .field("knockout", &B::knockout)
        .field("throwPunch", &B::throwPunch);
    if constexpr (Self::kConstants.swingSound) r.field("throwPunchW", &Self::throwPunchW);
    r.field("crossPunch", &B::crossPunch)
        .field("hook", &B::hook)
        .field("BgMusic", &B::BgMusic)
        .field("BgMusic1", &B::BgMusic1)
        .field("BgMusic2", &B::BgMusic2)
        .field("enemyOff", &B::enemyOff)
        .field("LevelComplete", &B::LevelComplete);
  }

  // The shared operations the kind publishes, by name.
  template <class R>
  static void reflectOps(R& r) {
    if constexpr (publishes(opponent::kEnemyReact)) r.op("enemyReact", &Self::enemyReact);
    if constexpr (publishes(opponent::kStomachReact)) r.op("stomachReact", &Self::stomachReact);
    if constexpr (publishes(opponent::kEnemyKnockOut)) r.op("enemyKnockOut", &Self::enemyKnockOut);
    if constexpr (publishes(opponent::kStartWalking)) r.op("StartWalking", &Self::StartWalking);
    if constexpr (publishes(opponent::kResetHealth)) r.op("resetHealth", &Self::resetHealth);
    if constexpr (publishes(opponent::kFrontTurnAround)) r.op("FrontTurnAround", &Self::FrontTurnAround);
    if constexpr (publishes(opponent::kBackTurnAround)) r.op("BackTurnAround", &Self::BackTurnAround);
    if constexpr (publishes(opponent::kMovingNow)) r.op("MovingNow", &Self::MovingNow);
    if constexpr (publishes(opponent::kDestroyEndGame)) r.op("DestroyEndGame", &Self::DestroyEndGame);
  }

  static constexpr const opponent::Constants& C() { return Self::kConstants; }
  static Handle<Animator>& anim() { return *Self::kConstants.animator; }

 private:
  Self& self() { return static_cast<Self&>(*this); }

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
