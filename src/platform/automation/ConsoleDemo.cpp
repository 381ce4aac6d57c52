/*
 * Counts presses per object and in a total shared by all, showing the object's own count in its
 * label.
 */
#include "platform/automation/ConsoleDemo.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace kb {

int ConsoleDemo::totalPresses = 0;

void ConsoleDemo::Press() {
  ++presses;
  ++totalPresses;
  if (Label* l = label.get()) l->text = std::to_string(presses);
  Log::write("pressed " + std::to_string(presses));
}

void ConsoleDemo::GoNext() {
  // With no next scene the call does nothing; otherwise LoadNext is scheduled by name, 0.5 s
  // later.
  if (!nextScene.empty()) invoke("LoadNext", 0.5);
}

void ConsoleDemo::SetText(const std::string& text) {
  if (Label* l = label.get()) l->text = text;
}

}  // namespace kb
