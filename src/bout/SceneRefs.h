#pragma once
// Small steps every bout behaviour takes on the objects and components the scene gives it. A
// reference the scene left empty is skipped rather than followed.
#include <cstdio>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"

namespace kb::bout {

inline void show(const Handle<GameObject>& h) {
  if (GameObject* o = h.get()) o->setActive(true);
}
inline void hide(const Handle<GameObject>& h) {
  if (GameObject* o = h.get()) o->setActive(false);
}
inline void play(const Handle<AudioSource>& h, std::uint64_t delaySamples = 0) {
  if (AudioSource* a = h.get()) a->play(delaySamples);
}
inline void stop(const Handle<AudioSource>& h) {
  if (AudioSource* a = h.get()) a->stop();
}
inline void setTrigger(const Handle<Animator>& h, const char* name) {
  if (Animator* a = h.get()) a->setTrigger(name);
}
inline void clearTrigger(const Handle<Animator>& h, const char* name) {
  if (Animator* a = h.get()) a->resetTrigger(name);
}
inline bool inState(const Handle<Animator>& h, const char* state) {
  const Animator* a = h.get();
  return a && a->currentState() == state;
}
inline void showHealth(const Handle<Slider>& bar, int health) {
  if (Slider* s = bar.get()) s->setValue(static_cast<float>(health));
}
// Calls `op` on the registered instance of `Kind`, looked up at each call; a scene that holds
// none skips the call.
template <class Kind, class Op>
void ask(Op op) {
  if (Kind* k = Kind::instance.get()) (k->*op)();
}
// A distance for the development log, in its shortest readable form ("2.5").
inline void logNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  Log::write(text);
}

}  // namespace kb::bout
