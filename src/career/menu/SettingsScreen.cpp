/*
 * Turns the stored settings into label text and the buttons' presses into stored settings. Each
 * button goes through `toggle` or `step`, which change one value and hand over to `keep`; that
 * saves the file and redraws the labels. `update` redraws as well when the settings revision has
 * moved on, so a change made elsewhere also appears.
 */
#include "career/menu/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/Settings.h"
#include "platform/input/KeyBindings.h"

namespace kb {

namespace {
constexpr const char* kLeftHanded = "controls.leftHanded";
constexpr const char* kFullscreen = "window.fullscreen";
constexpr const char* kEffects = "audio.effects";
constexpr const char* kMusic = "audio.music";
constexpr double kVolumeStep = 0.1;

// A label the scene leaves unset is skipped.
void say(const Handle<Label>& label, const std::string& text) {
  if (Label* l = label.get()) l->text = text;
}
std::string onOff(bool on) { return on ? "On" : "Off"; }
// Rounded, not cut off: 0.29 * 100 is slightly below 29 in binary and would otherwise show as 28%.
std::string percent(double v) { return std::to_string(static_cast<int>(std::lround(v * 100.0))) + "%"; }
}  // namespace

void SettingsScreen::update() {
  if (shown_ != Settings::revision()) show();
}

void SettingsScreen::show() {
  shown_ = Settings::revision();
  say(leftHandedText, onOff(Settings::flag(kLeftHanded, false)));
  say(fullscreenText, onOff(Settings::flag(kFullscreen, false)));
  say(effectsText, percent(Settings::number(kEffects, 1.0)));
  say(musicText, percent(Settings::number(kMusic, 0.8)));
  // One paragraph that the label wraps between bindings, never inside one ("Step right: E" keeps
  // together through no-break spaces).
  std::string keys;
  for (char c : describeKeyBindings()) keys += c == '\n' ? std::string("   ") : c == ' ' ? std::string("\u00a0") : std::string(1, c);
  say(bindingsText, keys);
  // A failed save takes the place of the launch problem, and the sentence about defaults is added
  // to the launch problem only.
  std::string problem = saveProblem_.empty() ? Settings::problem() : saveProblem_;
  if (!problem.empty() && saveProblem_.empty()) problem += "\nThe defaults stand in for what could not be read.";
  say(problemText, problem);
}

// Redraws directly because a save's outcome is held in `saveProblem_`, which the revision check in
// `update` does not look at. A later successful save clears the message.
void SettingsScreen::keep() {
  std::string error;
  saveProblem_ = Settings::saveUser(&error) ? "" : error;
  show();
}

void SettingsScreen::toggle(const char* key) {
  Settings::setFlag(key, !Settings::flag(key, false));
  keep();
}

void SettingsScreen::step(const char* key, double by) {
  const double now = Settings::number(key, 1.0);
  // Rounding to tenths stops binary error from building up over many presses: 0.7 + 0.1 is stored
  // as 0.8. A step up from 1.0 gives 1.1 and is clamped back to 1.0.
  Settings::setNumber(key, std::clamp(std::round((now + by) * 10.0) / 10.0, 0.0, 1.0));
  keep();
}

void SettingsScreen::ToggleLeftHanded() { toggle(kLeftHanded); }
void SettingsScreen::ToggleFullscreen() { toggle(kFullscreen); }
void SettingsScreen::EffectsDown() { step(kEffects, -kVolumeStep); }
void SettingsScreen::EffectsUp() { step(kEffects, kVolumeStep); }
void SettingsScreen::MusicDown() { step(kMusic, -kVolumeStep); }
void SettingsScreen::MusicUp() { step(kMusic, kVolumeStep); }

}  // namespace kb
