/*
 * Both public moves run through one private step, which finds the character, fires the trigger on
 * its animator, plays the sound if asked, shows the character and schedules this object's removal.
 */
#include "training/drills/taunt.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "training/drills/PunchingBagCtrl.h"

namespace kb {

GameObject* taunt::findCharacter() const {
  Scene* scene = gameObject().scene();
  if (!scene) return nullptr;
  if (GameObject* shown = scene->find(kCharacter)) return shown;
  // The taunt shows the character, so a hidden one is found as well.
  GameObject* hidden = nullptr;
  scene->forEachObject([&](GameObject& o) {
    // The first match is kept; the walk still visits the remaining objects.
    if (!hidden && o.name == kCharacter) hidden = &o;
  });
  return hidden;
}

void taunt::start() { appleBoxer = findCharacter(); }

void taunt::perform(const std::string& trigger, bool withSound) {
  // Looked up again on each use, so a character that appeared after start is found.
  appleBoxer = findCharacter();
  GameObject* character = appleBoxer.get();
  if (character) {
    anim = animatorOf(*character);
    if (Animator* a = anim.get()) a->setTrigger(trigger);
    if (withSound)
      if (AudioSource* s = comboSFX.get()) s->play();
    character->setActive(true);
  } else if (withSound) {
    if (AudioSource* s = comboSFX.get()) s->play();
  }
  // Scheduled by name, so renaming the method means changing this string too. It also runs when no
  // character was found.
  invoke("destroyedOjtects", kRemovalDelay);
}

void taunt::makeMove(const std::string& trigger) { perform(trigger, false); }
void taunt::makeMove2(const std::string& trigger) { perform(trigger, true); }

void taunt::destroyedOjtects() { destroy(&gameObject()); }

}  // namespace kb
