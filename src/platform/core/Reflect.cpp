/*
 * Does the conversion work that needs no template: float lists, references written as object
 * paths, and operation arguments. The field readers throw FieldError on a value of the wrong
 * shape, with the quoted value cut short. opArgFromJson is more lenient: a value of another kind
 * mostly becomes an empty or zero argument.
 */
#include "platform/core/Reflect.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace kb {

Json vecToJson(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

void vecFromJson(float* v, int n, const Json& j) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    throw FieldError("expected a list of " + std::to_string(n) + " numbers, got " + j.dump().substr(0, 80));
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) throw FieldError("expected numbers, got " + j.dump().substr(0, 80));
    v[i] = numberInRange<float>(j[static_cast<std::size_t>(i)]);
  }
}

Json referenceToJson(const GameObject* object, const Component* component) {
  if (!object) return nullptr;
  std::string p = object->path();
  // The type name after '#' tells apart several components on one object; resolveReference splits
  // it off again.
  if (component && component->type()) p += "#" + component->type()->name;
  return p;
}

GameObject* resolveReference(const Json& j, RefContext& refs, std::string& typeName) {
  typeName.clear();
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected an object path or null, got " + j.dump().substr(0, 80));
  std::string path = j.get<std::string>();
  // The last '#' separates the type, so "A#1#Door" gives the path "A#1" and the type "Door".
  const std::size_t hash = path.rfind('#');
  if (hash != std::string::npos) {
    typeName = path.substr(hash + 1);
    path = path.substr(0, hash);
  }
  return refs.resolve(path);
}

Component* findComponentForReference(GameObject& object, const std::string& typeName,
                                     bool (*isT)(const Component*)) {
  for (const auto& c : object.components()) {
    // isT is checked even when a type name is given, so the result can always be cast to the
    // handle's class.
    if (!c->alive() || !isT(c.get())) continue;
    if (typeName.empty() || (c->type() && c->type()->name == typeName)) return c.get();
  }
  return nullptr;
}

OpArg opArgFromJson(const Json& v, ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return {};
    case ArgKind::Text:
      if (v.is_string()) return v.get<std::string>();
      if (v.is_null()) return std::string();
      return v.dump();
    case ArgKind::Int:
      // Fractions are dropped first because numberInRange refuses them: 2.7 becomes 2 and -2.7
      // becomes -2. A number outside int still throws.
      if (v.is_number()) return numberInRange<int>(v.is_number_float() ? Json(std::trunc(v.get<double>())) : v);
      if (v.is_string()) {
        try {
          return std::stoi(v.get<std::string>());
        } catch (...) {
          return 0;
        }
      }
      return 0;
    case ArgKind::Float:
      if (v.is_number()) return numberInRange<float>(v);
      return 0.0f;
    case ArgKind::Bool:
      if (v.is_boolean()) return v.get<bool>();
      if (v.is_number()) return v.get<double>() != 0.0;
      return false;
  }
  return {};
}

}  // namespace kb
