#pragma once
// A small behaviour for the console's demo scene and its tests: counts taps, follows a held
// control, writes its label and the development log.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"

namespace kb {

class ConsoleDemo : public Behaviour {
 public:
  static int totalPresses;
  int presses = 0;
  bool held = false;
  std::string nextScene;
  Handle<Label> label;

  void Press();
  void GoNext();
  void SetText(const std::string& text);
  void LoadNext() { Scenes::load(nextScene); }
  void onPointerDown() override { held = true; }
  void onPointerUp() override { held = false; }

  template <class R>
  static void reflect(R& r) {
    r.field("presses", &ConsoleDemo::presses)
        .field("held", &ConsoleDemo::held)
        .field("nextScene", &ConsoleDemo::nextScene)
        .field("label", &ConsoleDemo::label)
        .staticField("totalPresses", &ConsoleDemo::totalPresses);
    r.op("Press", &ConsoleDemo::Press).op("GoNext", &ConsoleDemo::GoNext).op("LoadNext", &ConsoleDemo::LoadNext).op("SetText", &ConsoleDemo::SetText);
  }
};

}  // namespace kb
