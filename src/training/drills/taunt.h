#pragma once
// A taunt button: makes the character "Hero Knight" play a taunt (optionally with the combo
// sound) and removes itself 4.2 seconds after its first use.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace kb {

class taunt : public Behaviour {
 public:
  static constexpr const char* kCharacter = "Hero Knight";
  static constexpr double kRemovalDelay = 4.2;

  Handle<GameObject> appleBoxer;
  Handle<AudioSource> comboSFX;

  void start() override;
  void makeMove(const std::string& trigger);
  void makeMove2(const std::string& trigger);
  void destroyedOjtects();

  template <class R>
  static void reflect(R& r) {
    r.field("appleBoxer", &taunt::appleBoxer).field("comboSFX", &taunt::comboSFX);
    r.op("makeMove", &taunt::makeMove).op("makeMove2", &taunt::makeMove2).op("destroyedOjtects", &taunt::destroyedOjtects);
  }

 private:
  void perform(const std::string& trigger, bool withSound);
  GameObject* findCharacter() const;

  Handle<Animator> anim;
};

}  // namespace kb
