#pragma once
// Reading and writing fields by name for the automation console: a selected component's
// reflected fields first, then its object's own (active, activeInHierarchy, position, name, tag).
// Dotted names reach into lists and records: "LevelList.2.UnLocked".
#include <string>

#include "platform/automation/Selector.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

namespace kb {

// The largest time scale the console sets.
constexpr double kMaxTimeScale = 100.0;

Json readField(const Selection& s, const std::string& dottedField);
void writeField(Scene& scene, const Selection& s, const std::string& dottedField, const Json& value);
// "Class.field" of a registered class, or "Time.timeScale".
Json getStatic(Engine& engine, const std::string& name);
void setStatic(Engine& engine, const std::string& name, const Json& value);
Json describeObject(const GameObject& o);
Json dumpComponents(const GameObject& o);

}  // namespace kb
