#pragma once
// Selectors of the automation console:
//   "A/B/C"                      an object by path from the top level (hidden objects too)
//   "A/B#Type"                   a component of it
//   "#Type"                      the first object in scene order carrying a component of that type
//   "text=3"                     the first button or press control whose own or child label reads "3"
//   "binds=fighterController.Lpunch"  the first button or press control bound to that operation
// Any selector may end in "#Type" to pick that component of the object it selects.
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace kb {

struct Selection {
  GameObject* object = nullptr;
  Component* component = nullptr;  // set when the selector names a type
};

// Every match in scene order; `error` says why there is none when the selector is malformed.
std::vector<Selection> selectAll(Scene& scene, const std::string& selector, std::string& error);
Selection selectFirst(Scene& scene, const std::string& selector, std::string& error);

}  // namespace kb
