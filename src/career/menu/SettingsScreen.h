#pragma once
// The settings screen, on the main menu and on the bout's pause panel: the left-handed layout,
// the effects and music volumes, fullscreen, and the keyboard's bindings shown. Each change is
// applied at once (the frontend reads the settings every frame) and kept in the player's own
// settings file; what was wrong with that file at launch, or with a save, is said on the screen.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"

namespace kb {

class SettingsScreen : public Behaviour {
 public:
  Handle<Label> leftHandedText;
  Handle<Label> effectsText;
  Handle<Label> musicText;
  Handle<Label> fullscreenText;
  Handle<Label> bindingsText;
  Handle<Label> problemText;

  void update() override;
  void ToggleLeftHanded();
  void ToggleFullscreen();
  void EffectsDown();
  void EffectsUp();
  void MusicDown();
  void MusicUp();

  template <class R>
  static void reflect(R& r) {
    r.field("leftHandedText", &SettingsScreen::leftHandedText)
        .field("effectsText", &SettingsScreen::effectsText)
        .field("musicText", &SettingsScreen::musicText)
        .field("fullscreenText", &SettingsScreen::fullscreenText)
        .field("bindingsText", &SettingsScreen::bindingsText)
        .field("problemText", &SettingsScreen::problemText);
    r.op("ToggleLeftHanded", &SettingsScreen::ToggleLeftHanded)
        .op("ToggleFullscreen", &SettingsScreen::ToggleFullscreen)
        .op("EffectsDown", &SettingsScreen::EffectsDown)
        .op("EffectsUp", &SettingsScreen::EffectsUp)
        .op("MusicDown", &SettingsScreen::MusicDown)
        .op("MusicUp", &SettingsScreen::MusicUp);
  }

 private:
  void toggle(const char* key);
  void step(const char* key, double by);
  void keep();
  void show();

  unsigned shown_ = ~0u;  // the settings revision the labels show
  std::string saveProblem_;
};

}  // namespace kb
