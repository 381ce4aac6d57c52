/*
 * Reads and writes the fields of a selected object or component by dotted name, with JSON as the
 * common currency. The first part of the name picks a holder through holderOf, and the remaining
 * parts are steps into that field's JSON value. Reading hands back a copy of the part reached;
 * writing changes the part in a copy and sends the whole field back through its reflected setter.
 * Statics bypass the selection and go through the type registry, except for the clock values taken
 * from the engine. Failures are thrown as exceptions with a message for the user.
 */
#include "platform/automation/Values.h"

#include <stdexcept>

#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
namespace {

// Empty pieces are kept, so the result has at least one entry and callers may use parts[0]
// unchecked: "LevelList.2.UnLocked" gives three parts, "a." gives "a" and "", and an empty string
// gives one empty part.
std::vector<std::string> splitDots(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Takes one step down and returns a pointer into j itself, so the result lasts only as long as the
// root value the caller holds.
Json* descend(Json& j, const std::string& key) {
  if (j.is_array()) {
    std::size_t idx = 0;
    try {
      // stoul throws both on text without a number and on one too large for its type; either way
      // the user sees the same message.
      idx = std::stoul(key);
    } catch (...) {
      throw std::runtime_error("'" + key + "' is not a list index");
    }
    if (idx >= j.size()) throw std::runtime_error("index " + key + " is past the end of the list");
    return &j[idx];
  }
  if (j.is_object()) {
    // Checked first because operator[] on a mutable JSON object would add a null member for an
    // unknown key instead of failing.
    if (!j.contains(key)) throw std::runtime_error("no field '" + key + "'");
    return &j[key];
  }
  throw std::runtime_error("'" + key + "' reaches into a plain value");
}

// Resolves paths of the running scene (for references written through the console).
class SceneRefs : public RefContext {
 public:
  explicit SceneRefs(Scene& s) : scene_(s) {}
  GameObject* resolve(const std::string& path) override {
    // A leading '@' starts the path at a template instead of the scene. For "@Ball/Shadow" the
    // slash is at 5, so 4 characters from position 1 give "Ball", and "Shadow" is then looked up
    // as its child.
    if (!path.empty() && path[0] == '@') {
      const std::size_t slash = path.find('/');
      GameObject* t = scene_.templateNamed(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
      if (t && slash == std::string::npos) return t;
      if (t)
        if (GameObject* c = t->child(path.substr(slash + 1))) return c;
    } else if (GameObject* o = scene_.findByPath(path)) {
      return o;
    }
    // Every failed lookup ends here, so resolve throws rather than returning null.
    throw FieldError("no object at path '" + path + "'");
  }

 private:
  Scene& scene_;
};

// Doubles as a membership test: false means the name is not one of the object's own, and out is
// then left as it was.
bool objectField(const GameObject& o, const std::string& name, Json& out) {
  const Transform& t = o.transform();
  if (name == "active") out = o.activeSelf();
  else if (name == "activeInHierarchy") out = o.activeInHierarchy();
  else if (name == "name") out = o.name;
  else if (name == "tag") out = o.tag;
  else if (name == "position") out = Codec<Vec3>::get(t.position());
  else if (name == "localPosition") out = Codec<Vec3>::get(t.localPosition);
  else if (name == "rotation") out = Codec<Quat>::get(t.rotation());
  else if (name == "localScale") out = Codec<Vec3>::get(t.localScale);
  else if (name == "path") out = o.path();
  else return false;
  return true;
}

bool setObjectField(Scene& scene, GameObject& o, const std::string& name, const Json& v) {
  SceneRefs refs(scene);
  if (name == "active") {
    if (!v.is_boolean()) throw std::runtime_error("active must be true or false");
    o.setActive(v.get<bool>());
  } else if (name == "name" || name == "tag") {
    if (!v.is_string()) throw std::runtime_error(name + " must be a text");
    (name == "name" ? o.name : o.tag) = v.get<std::string>();
  } else if (name == "position") {
    // Decoded into a local first, so a value the codec rejects leaves the transform untouched, and
    // the result then goes through the setter. The local fields below are decoded in place.
    Vec3 p;
    Codec<Vec3>::set(p, v, refs);
    o.transform().setPosition(p);
  } else if (name == "localPosition") {
    Codec<Vec3>::set(o.transform().localPosition, v, refs);
  } else if (name == "rotation") {
    Quat q;
    Codec<Quat>::set(q, v, refs);
    o.transform().setRotation(q);
  } else if (name == "localScale") {
    Codec<Vec3>::set(o.transform().localScale, v, refs);
  } else {
    return false;
  }
  return true;
}

// Null covers a component without type information, an unknown name and a static field, which has
// no instance to read from.
const FieldInfo* instanceField(const Component& c, const std::string& name) {
  if (!c.type()) return nullptr;
  const FieldInfo* f = c.type()->field(name);
  return (f && !f->isStatic) ? f : nullptr;
}

// The component that holds a field: the selected one, then the object, then its components.
Component* holderOf(const Selection& s, const std::string& name, bool& onObject) {
  onObject = false;
  // The selected component comes first, so its own field hides an object field of the same name,
  // such as "name" or "active".
  if (s.component && instanceField(*s.component, name)) return s.component;
  // Only the return value of the probe counts; the value read is thrown away.
  Json dummy;
  if (objectField(*s.object, name, dummy)) {
    onObject = true;
    return nullptr;
  }
  // A selection that names a component is not widened to its siblings, so a field missing there is
  // reported instead of being found on another type.
  if (!s.component)
    for (const auto& c : s.object->components())
      if (c->alive() && instanceField(*c, name)) return c.get();
  return nullptr;
}

// Splits at the first dot only, so "A.b.c" asks class "A" for a field called "b.c". The class name
// is handed back through cls.
const FieldInfo& staticField(const std::string& name, std::string& cls) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) throw std::runtime_error("a static is named \"Class.field\"");
  cls = name.substr(0, dot);
  const std::string field = name.substr(dot + 1);
  const TypeInfo* t = TypeRegistry::global().find(cls);
  if (!t) throw std::runtime_error("unknown class '" + cls + "'");
  const FieldInfo* f = t->field(field);
  if (!f || !f->isStatic) throw std::runtime_error("'" + cls + "' has no process-wide field '" + field + "'");
  return *f;
}

}  // namespace

// The selection must hold an object, since it is dereferenced without a check.
Json readField(const Selection& s, const std::string& dotted) {
  const auto parts = splitDots(dotted);
  bool onObject = false;
  Component* c = holderOf(s, parts[0], onObject);
  Json value;
  if (onObject)
    objectField(*s.object, parts[0], value);
  else if (c)
    value = instanceField(*c, parts[0])->get(c->type()->self(c));
  else
    throw std::runtime_error("'" + s.object->path() + "' has no field '" + parts[0] + "'");
  // cur points into the local value, which is why the result is returned by copy.
  Json* cur = &value;
  for (std::size_t i = 1; i < parts.size(); ++i) cur = descend(*cur, parts[i]);
  return *cur;
}

// A reflected field can only be set whole, so a nested write is read, change, write back. For
// "LevelList.2.UnLocked" the entire list is read, entry 2 is entered, its UnLocked member
// replaced, and the entire list set again.
void writeField(Scene& scene, const Selection& s, const std::string& dotted, const Json& value) {
  const auto parts = splitDots(dotted);
  bool onObject = false;
  Component* c = holderOf(s, parts[0], onObject);
  if (onObject) {
    // The object's own fields are set in one piece: "position" is accepted, "position.x" is
    // refused.
    if (parts.size() != 1) throw std::runtime_error("'" + parts[0] + "' has no parts to set");
    setObjectField(scene, *s.object, parts[0], value);
    return;
  }
  if (!c) throw std::runtime_error("'" + s.object->path() + "' has no field '" + parts[0] + "'");
  const FieldInfo* f = instanceField(*c, parts[0]);
  void* self = c->type()->self(c);
  Json whole = f->get(self);
  Json* cur = &whole;
  for (std::size_t i = 1; i < parts.size(); ++i) cur = descend(*cur, parts[i]);
  *cur = value;
  SceneRefs refs(scene);
  // The setter does not know the console's name for the field, so the dotted name is put in front
  // of its message.
  try {
    f->set(self, whole, refs);
  } catch (const FieldError& e) {
    throw FieldError(dotted + ": " + e.what());
  }
}

Json getStatic(Engine& engine, const std::string& name) {
  if (name == "Time.timeScale") return engine.time().timeScale;
  if (name == "Time.time") return engine.time().time;
  std::string cls;
  // A static belongs to no instance, hence the null self.
  return staticField(name, cls).get(nullptr);
}

void setStatic(Engine& engine, const std::string& name, const Json& value) {
  if (name == "Time.timeScale") {
    // Past a hundred, one frame would run thousands of physics steps: a frame that never ends.
    const double scale = value.is_number() ? value.get<double>() : -1.0;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. A
    // value that is not a number arrives as -1 and fails the same way; 0 and 100 themselves pass.
    if (!(scale >= 0.0 && scale <= kMaxTimeScale))
      throw std::runtime_error("Time.timeScale must be a number from 0 to " + std::to_string(static_cast<int>(kMaxTimeScale)) +
                               ", got " + value.dump().substr(0, 40));
    engine.time().timeScale = scale;
    return;
  }
  std::string cls;
  SceneRefs refs(engine.scene());
  try {
    staticField(name, cls).set(nullptr, value, refs);
  } catch (const FieldError& e) {
    throw FieldError(name + ": " + e.what());
  }
}

Json describeObject(const GameObject& o) {
  Json comps = Json::array();
  for (const auto& c : o.components())
    if (c->alive() && c->type()) comps.push_back(c->type()->name);
  return Json{{"path", o.path()},
              {"active", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"tag", o.tag},
              {"components", comps}};
}

Json dumpComponents(const GameObject& o) {
  Json out = Json::object();
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->type()) continue;
    Json fields = Json::object();
    for (const auto& f : c->type()->fields)
      if (!f.isStatic) fields[f.name] = f.get(c->type()->self(c.get()));
    std::string key = c->type()->name;
    // Keeps several components of one type apart: three of type "Label" come out as "Label",
    // "Label#2" and "Label#3", in component order.
    for (int n = 2; out.contains(key); ++n) key = c->type()->name + "#" + std::to_string(n);
    out[key] = fields;
  }
  return out;
}

}  // namespace kb
