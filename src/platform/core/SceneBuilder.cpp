#include "platform/core/SceneBuilder.h"

#include <deque>
#include <fstream>
#include <sstream>

#include "platform/core/Behaviour.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
namespace {

constexpr int kMaxPrefabDepth = 16;
constexpr int kMaxTreeDepth = 64;

// Notes for the people who read the file, never data: "comment" anywhere a field may stand, and
// "generated", the mark a generator in tools/ puts at the top of each file it writes.
bool isNote(const std::string& key) { return key == "comment" || key == "generated"; }

// Resolves references while a file is built: absolute paths in the scene being built,
// "~" relative to the enclosing prefab root, "@Name" named resources.
class BuildRefs : public RefContext {
 public:
  BuildRefs(Scene* scene, GameObject* localRoot, const std::function<GameObject*(const std::string&)>& templates)
      : scene_(scene), localRoot_(localRoot), templates_(templates) {}

  GameObject* resolve(const std::string& path) override {
    if (path.empty()) throw FieldError("empty object path");
    if (path == "~") return need(localRoot_, path);
    if (path.rfind("~/", 0) == 0) return need(localRoot_ ? localRoot_->child(path.substr(2)) : nullptr, path);
    if (path[0] == '@') {
      const std::size_t slash = path.find('/');
      const std::string name = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
      GameObject* t = templates_ ? templates_(name) : nullptr;
      if (!t) throw FieldError("no named resource '" + name + "'");
      return slash == std::string::npos ? t : need(t->child(path.substr(slash + 1)), path);
    }
    return need(scene_ ? scene_->findByPath(path) : nullptr, path);
  }

 private:
  static GameObject* need(GameObject* o, const std::string& path) {
    if (!o) throw FieldError("no object at path '" + path + "'");
    return o;
  }
  Scene* scene_;
  GameObject* localRoot_;
  const std::function<GameObject*(const std::string&)>& templates_;
};

// A component's field values wait in their document (kept alive by the build) until pass 2.
// `ownEntry`: the values are the component's own entry, whose "type" names the component.
struct PendingFields {
  Component* component;
  const Json* fields;
  bool ownEntry;
  GameObject* localRoot;
  const std::string* file;
  std::string objectPath;
};

// The member `key` of a JSON object, or nullptr (one look-up instead of contains() and []).
const Json* member(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// The fields of an OBJECT entry, found in one pass over its keys (a scene build reads every
// object's entry, so looking each field up on its own added up). `unknown`: a key the format does
// not know is there.
struct ObjectEntry {
  const Json *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr, *rotation = nullptr,
             *scale = nullptr, *prefab = nullptr, *set = nullptr, *components = nullptr, *children = nullptr;
  bool unknown = false;

  explicit ObjectEntry(const Json& j) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (const Json** slot = slotOf(it.key()))
        *slot = &*it;
      else if (!isNote(it.key()))
        unknown = true;
  }

  static bool known(const std::string& key) {
    ObjectEntry e{};
    return e.slotOf(key) != nullptr || isNote(key);
  }

 private:
  ObjectEntry() = default;
  const Json** slotOf(const std::string& key) {
    switch (key.size()) {
      case 3: return key == "tag" ? &tag : key == "set" ? &set : nullptr;
      case 4: return key == "name" ? &name : nullptr;
      case 5: return key == "scale" ? &scale : nullptr;
      case 6: return key == "active" ? &active : key == "prefab" ? &prefab : nullptr;
      case 8: return key == "position" ? &position : key == "rotation" ? &rotation : key == "children" ? &children : nullptr;
      case 10: return key == "components" ? &components : nullptr;
      default: return nullptr;
    }
  }
};

}  // namespace

std::string LoadError::text() const {
  std::string t = file;
  if (!path.empty()) t += ": " + path;
  if (!field.empty()) t += ": " + field;
  return t + ": " + message;
}

// The work of building one file (with the prefabs it pulls in).
class FileBuild {
 public:
  FileBuild(const Catalogue& cat, Scene* scene, std::vector<LoadError>& errors)
      : cat_(cat), scene_(scene), errors_(errors) {}

  void error(const std::string& file, const std::string& path, const std::string& field, const std::string& msg) {
    errors_.push_back(LoadError{file, path, field, msg});
  }

  // Builds OBJECT json under `parent`; returns the object (nullptr on a fatal error). `ownPath`,
  // when given, is the object's path in the scene being built (a prefab's root takes its
  // instance's), so that errors anywhere inside an instance name the object the player's scene has.
  //
  // The steps, in order: check the JSON is an object we may build; name it and work out its path;
  // start it (from its prefab, or empty); report fields the format does not know; apply its own
  // fields (tag, active, transform); add its components; build its children; apply the "set"
  // overrides of a prefab instance. Component field values wait for applyFields(), once every
  // object of the file exists, so references may point anywhere in it.
  std::unique_ptr<GameObject> object(const Json& j, const std::string& file, const std::string& parentPath,
                                     GameObject* localRoot, int prefabDepth, int treeDepth,
                                     const std::string& ownPath = "") {
    if (!buildable(j, file, parentPath, treeDepth)) return nullptr;
    const ObjectEntry e(j);
    std::string name = e.name && e.name->is_string() ? e.name->get<std::string>() : "GameObject";
    const std::string path = !ownPath.empty() ? ownPath : parentPath.empty() ? name : parentPath + "/" + name;
    if (e.name && !e.name->is_string()) error(file, path, "name", "expected a text");
    std::unique_ptr<GameObject> obj = start(e, std::move(name), file, path, prefabDepth);
    if (!obj) return nullptr;
    // What "~" means inside this object: the object itself when it is a prefab instance or stands
    // at the top of a file, else the enclosing prefab's root.
    GameObject* ownRoot = e.prefab || !localRoot ? obj.get() : localRoot;
    obj->scene_ = scene_;
    if (e.unknown) reportUnknownObjectFields(j, file, path);
    applyObjectFields(*obj, e, file, path);
    addComponents(*obj, e, file, path, ownRoot);
    addChildren(*obj, e, file, path, ownRoot, prefabDepth, treeDepth);
    applyOverrides(*obj, e, file, path);
    return obj;
  }

  // An object entry must be a JSON object, no deeper than kMaxTreeDepth.
  bool buildable(const Json& j, const std::string& file, const std::string& parentPath, int treeDepth) {
    if (!j.is_object()) {
      error(file, parentPath, "", "an object must be a JSON object");
      return false;
    }
    if (treeDepth > kMaxTreeDepth) {
      error(file, parentPath, "", "objects nested too deeply");
      return false;
    }
    return true;
  }

  // The new object: a copy of its prefab's tree (renamed when the entry names it), or an empty one.
  std::unique_ptr<GameObject> start(const ObjectEntry& e, std::string name, const std::string& file,
                                    const std::string& path, int prefabDepth) {
    if (!e.prefab) return std::make_unique<GameObject>(std::move(name));
    if (!e.prefab->is_string()) {
      error(file, path, "prefab", "expected a prefab name");
      return nullptr;
    }
    auto obj = prefabInstance(e.prefab->get_ref<const std::string&>(), file, path, prefabDepth);
    if (obj && e.name) obj->name = std::move(name);
    return obj;
  }

  void reportUnknownObjectFields(const Json& j, const std::string& file, const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!ObjectEntry::known(it.key())) error(file, path, it.key(), "unknown object field");
  }

  void addComponents(GameObject& obj, const ObjectEntry& e, const std::string& file, const std::string& path,
                     GameObject* ownRoot) {
    const Json* components = e.components;
    if (!components) return;
    if (!components->is_array()) {
      error(file, path, "components", "expected a list of components");
      return;
    }
    for (const auto& cj : *components) component(obj, cj, file, path, ownRoot);
  }

  void addChildren(GameObject& obj, const ObjectEntry& e, const std::string& file, const std::string& path,
                   GameObject* ownRoot, int prefabDepth, int treeDepth) {
    const Json* children = e.children;
    if (!children) return;
    if (!children->is_array()) {
      error(file, path, "children", "expected a list of objects");
      return;
    }
    obj.children_.reserve(obj.children_.size() + children->size());
    for (const auto& chj : *children) {
      auto child = object(chj, file, path, ownRoot, prefabDepth, treeDepth + 1);
      if (!child) continue;
      child->parent_ = &obj;
      obj.children_.push_back(std::move(child));
    }
  }

  // "set": only a prefab instance may override what its prefab holds.
  void applyOverrides(GameObject& obj, const ObjectEntry& e, const std::string& file, const std::string& path) {
    const Json* sets = e.set;
    if (!sets) return;
    if (!e.prefab) {
      error(file, path, "set", "only a prefab instance can be overridden");
      return;
    }
    applySets(obj, *sets, file, path);
  }

  std::unique_ptr<GameObject> prefabInstance(const std::string& prefab, const std::string& file, const std::string& path,
                                             int prefabDepth) {
    if (prefabDepth >= kMaxPrefabDepth) {
      error(file, path, "prefab", "prefabs include each other too deeply (a cycle?)");
      return nullptr;
    }
    auto where = cat_.find("prefabs", prefab);
    if (!where) {
      error(file, path, "prefab", "no prefab named '" + prefab + "'");
      return nullptr;
    }
    std::string err;
    const auto pj = cat_.parsed("prefabs", prefab, err);
    if (!pj) {
      error(where->string(), "", "", err);
      return nullptr;
    }
    // The document and its file's name stay with the build: pass 2 reads field values from it.
    docs_.push_back(pj);
    const std::string& pfile = files_.emplace_back(where->string());
    auto obj = object(*pj, pfile, "", nullptr, prefabDepth + 1, 0, path);
    return obj;
  }

  // An object's own fields: "tag", "active" and the local transform (rotation in Euler degrees).
  void applyObjectFields(GameObject& o, const ObjectEntry& j, const std::string& file, const std::string& path) {
    auto vec3 = [&](const char* key, const Json& value, Vec3& out) {
      try {
        vecFromJson(&out[0], 3, value);
      } catch (const FieldError& e) {
        error(file, path, key, e.what());
      }
    };
    if (const Json* tag = j.tag) {
      if (tag->is_string())
        o.tag = tag->get<std::string>();
      else
        error(file, path, "tag", "expected a text");
    }
    if (const Json* active = j.active) {
      if (active->is_boolean())
        o.activeSelf_ = active->get<bool>();
      else
        error(file, path, "active", "expected true or false");
    }
    if (const Json* position = j.position) vec3("position", *position, o.transform().localPosition);
    if (const Json* rotation = j.rotation) {
      Vec3 e{0.0f};
      vec3("rotation", *rotation, e);
      o.transform().localRotation = fromEulerDegrees(e);
    }
    if (const Json* scale = j.scale) vec3("scale", *scale, o.transform().localScale);
  }

  // Each "set" key names an object of the instance ("Arm/Hand", "" for the instance itself) and,
  // after '#', one of its components: object fields apply now, component fields in pass 2.
  void applySets(GameObject& root, const Json& sets, const std::string& file, const std::string& path) {
    if (!sets.is_object()) {
      error(file, path, "set", "expected an object of overrides");
      return;
    }
    for (auto it = sets.begin(); it != sets.end(); ++it) {
      std::string key = it.key();
      std::string type;
      const std::size_t hash = key.find('#');
      if (hash != std::string::npos) {
        type = key.substr(hash + 1);
        key = key.substr(0, hash);
      }
      GameObject* target = key.empty() ? &root : root.child(key);
      const std::string where = key.empty() ? path : path + "/" + key;
      if (!target) {
        error(file, path, "set." + it.key(), "the prefab has no object '" + key + "'");
        continue;
      }
      if (type.empty()) {
        applyObjectFields(*target, ObjectEntry(it.value()), file, where);
        continue;
      }
      Component* c = target->componentOfType(type);
      if (!c) {
        error(file, where, type, "the prefab has no component of this type here");
        continue;
      }
      pending_.push_back(PendingFields{c, &it.value(), false, &root, &file, where});
    }
  }

  // Adds a component of a registered type now; its field values are kept for pass 2.
  void component(GameObject& o, const Json& cj, const std::string& file, const std::string& path,
                 GameObject* localRoot) {
    const Json* typeField = cj.is_object() ? member(cj, "type") : nullptr;
    if (!typeField || !typeField->is_string()) {
      error(file, path, "components", "a component needs a \"type\"");
      return;
    }
    const std::string& type = typeField->get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::global().find(type);
    if (!info || !info->create) {
      error(file, path, type, "unknown component type");
      return;
    }
    Component* c = o.addComponent(*info);
    pending_.push_back(PendingFields{c, &cj, true, localRoot ? localRoot : &o, &file, path});
  }

  // Pass 2, once every object exists: field values, references included.
  void applyFields() {
    for (auto& p : pending_) {
      BuildRefs refs(scene_, p.localRoot, templates_);
      const TypeInfo* info = p.component->type();
      if (!p.fields->is_object()) {
        error(*p.file, p.objectPath, info->name, "expected an object of field values");
        continue;
      }
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const std::string& key = it.key();
        if (isNote(key) || (p.ownEntry && key == "type")) continue;
        setField(p, *info, key, it.value(), refs);
      }
    }
    pending_.clear();
  }

  // One field of a pending component; a fault is reported as "Type.field".
  void setField(const PendingFields& p, const TypeInfo& info, const std::string& key, const Json& value,
                RefContext& refs) {
    auto fault = [&](const std::string& message) { error(*p.file, p.objectPath, info.name + "." + key, message); };
    const FieldInfo* f = info.field(key);
    if (!f) {
      fault("unknown field");
      return;
    }
    if (f->isStatic) {
      fault("a process-wide field is not scene data");
      return;
    }
    try {
      f->set(info.self(p.component), value, refs);
    } catch (const std::exception& e) {
      fault(e.what());
    }
  }

  std::function<GameObject*(const std::string&)> templates_;

 private:
  const Catalogue& cat_;
  Scene* scene_;
  std::vector<LoadError>& errors_;
  std::vector<PendingFields> pending_;
  std::vector<std::shared_ptr<const Json>> docs_;
  std::deque<std::string> files_;  // stable addresses: pending fields point at their file's name
};

SceneBuilder::SceneBuilder(const Catalogue& catalogue) : catalogue_(catalogue) {}

namespace {
void computeActive(GameObject& o, bool parentActive, void (*set)(GameObject&, bool)) {
  const bool a = parentActive && o.activeSelf();
  set(o, a);
  for (const auto& c : o.children()) computeActive(*c, a, set);
}
}  // namespace

std::unique_ptr<Scene> SceneBuilder::buildScene(const std::string& name, std::vector<LoadError>& errors) {
  auto where = catalogue_.find("scenes", name);
  if (!where) {
    errors.push_back(LoadError{"(catalogue)", "", "", "no scene named '" + name + "'"});
    return nullptr;
  }
  std::string err;
  const auto doc = catalogue_.parsed("scenes", name, err);
  if (!doc) {
    errors.push_back(LoadError{where->string(), "", "", err});
    return nullptr;
  }
  return buildSceneFromJson(name, *doc, where->string(), errors);
}

std::unique_ptr<Scene> SceneBuilder::buildSceneFromJson(const std::string& name, const Json& doc,
                                                        const std::string& file, std::vector<LoadError>& errors) {
  const std::size_t before = errors.size();
  auto scene = std::make_unique<Scene>(name);
  FileBuild fb(catalogue_, scene.get(), errors);
  Scene* sp = scene.get();
  const Catalogue& cat = catalogue_;
  std::vector<LoadError>* errs = &errors;
  // "@Name": a resource of this scene, else a prefab built once into the scene's templates.
  fb.templates_ = [sp, &cat, errs](const std::string& n) -> GameObject* {
    if (GameObject* t = sp->templateNamed(n)) return t;
    if (!cat.find("prefabs", n)) return nullptr;
    SceneBuilder b(cat);
    auto t = b.buildPrefab(n, *errs);
    if (!t) return nullptr;
    GameObject* raw = t.get();
    sp->addTemplate(std::move(t));
    return raw;
  };
  if (!doc.is_object()) {
    errors.push_back(LoadError{file, "", "", "a scene file must be a JSON object"});
    return nullptr;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "resources" && !isNote(it.key()))
      errors.push_back(LoadError{file, "", it.key(), "unknown scene field"});
  if (doc.contains("resources")) {
    const Json& res = doc["resources"];
    if (!res.is_object()) {
      errors.push_back(LoadError{file, "", "resources", "expected an object of named resources"});
    } else {
      for (auto it = res.begin(); it != res.end(); ++it) {
        auto t = fb.object(it.value(), file, "@" + it.key(), nullptr, 0, 0);
        if (!t) continue;
        t->scene_ = nullptr;
        t->setTemplateName(it.key());
        sp->addTemplate(std::move(t));
      }
    }
  }
  if (doc.contains("objects")) {
    if (!doc["objects"].is_array()) {
      errors.push_back(LoadError{file, "", "objects", "expected a list of objects"});
    } else {
      for (const auto& oj : doc["objects"]) {
        auto o = fb.object(oj, file, "", nullptr, 0, 0);
        if (!o) continue;
        o->parent_ = &sp->root();
        sp->root().children_.push_back(std::move(o));
      }
    }
  }
  fb.applyFields();
  if (errors.size() != before) return nullptr;
  computeActive(sp->root(), true, [](GameObject& o, bool a) { o.activeInHierarchy_ = a; });
  // Template objects belong to no running scene.
  sp->forEachObject([sp](GameObject& o) { o.scene_ = sp; });
  return scene;
}

std::unique_ptr<GameObject> SceneBuilder::buildPrefab(const std::string& name, std::vector<LoadError>& errors) {
  const std::size_t before = errors.size();
  FileBuild fb(catalogue_, nullptr, errors);
  fb.templates_ = [](const std::string& n) -> GameObject* {
    // A prefab refers to other prefabs through the running engine's resources.
    if (Engine* e = Engine::currentOrNull()) return e->resource(n);
    return nullptr;
  };
  auto obj = fb.prefabInstance(name, "(prefab " + name + ")", name, 0);
  if (!obj) return nullptr;
  fb.applyFields();
  if (errors.size() != before) return nullptr;
  obj->setTemplateName(name);
  std::function<void(GameObject&)> clear = [&](GameObject& o) {
    o.scene_ = nullptr;
    for (auto& c : o.children_) clear(*c);
  };
  clear(*obj);
  computeActive(*obj, true, [](GameObject& o, bool a) { o.activeInHierarchy_ = a; });
  return obj;
}

std::vector<LoadError> SceneBuilder::checkAll(const Catalogue& catalogue) {
  std::vector<LoadError> errors;
  SceneBuilder b(catalogue);
  for (const auto& n : catalogue.names("prefabs")) b.buildPrefab(n, errors);
  for (const auto& n : catalogue.names("scenes")) b.buildScene(n, errors);
  return errors;
}

namespace {
// Maps references into the copied subtree onto the copy.
class CopyRefs : public RefContext {
 public:
  CopyRefs(const GameObject& original, GameObject& copy, Scene* scene) : original_(original), copy_(copy), scene_(scene) {}
  GameObject* resolve(const std::string& path) override {
    bool noResource = false;
    if (GameObject* o = find(path, &noResource)) return o;
    if (noResource) throw FieldError("no named resource '" + resourceName(path) + "'");
    throw FieldError("no object at path '" + path + "'");
  }

  // The object a reference's path leads to in the copy, or nullptr (never throws); `noResource`
  // tells an "@Name" path whose resource does not exist.
  GameObject* find(const std::string& path, bool* noResource = nullptr) {
    // The original's path only once a reference asks (most copied objects hold none).
    if (!pathKnown_) {
      srcPath_ = original_.path();
      pathKnown_ = true;
    }
    if (path == srcPath_) return &copy_;
    if (path.size() > srcPath_.size() && path.compare(0, srcPath_.size(), srcPath_) == 0 && path[srcPath_.size()] == '/') {
      if (GameObject* o = copy_.child(path.substr(srcPath_.size() + 1))) return o;
    }
    if (!path.empty() && path[0] == '@') {
      GameObject* t = named(path);
      if (!t && noResource) *noResource = true;
      if (!t) return nullptr;
      const std::size_t slash = path.find('/');
      return slash == std::string::npos ? t : t->child(path.substr(slash + 1));
    }
    return scene_ ? scene_->findByPath(path) : nullptr;
  }

 private:
  static std::string resourceName(const std::string& path) {
    const std::size_t slash = path.find('/');
    return path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  }
  // The named resource an "@Name/..." path starts from: the target scene's, else the engine's.
  GameObject* named(const std::string& path) const {
    const std::string name = resourceName(path);
    GameObject* t = scene_ ? scene_->templateNamed(name) : nullptr;
    if (!t && Engine::currentOrNull()) t = Engine::current().resource(name);
    return t;
  }

  const GameObject& original_;
  std::string srcPath_;
  bool pathKnown_ = false;
  GameObject& copy_;
  Scene* scene_;
};

}  // namespace

std::unique_ptr<GameObject> SceneBuilder::copyTree(const GameObject& src,
                                                   std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto o = std::make_unique<GameObject>(src.name);
  o->tag = src.tag;
  o->transform().localPosition = src.transform().localPosition;
  o->transform().localRotation = src.transform().localRotation;
  o->transform().localScale = src.transform().localScale;
  o->activeSelf_ = src.activeSelf();
  for (const auto& c : src.components()) {
    if (!c->alive() || !c->type() || !c->type()->create) continue;
    Component* nc = o->addComponent(*c->type());
    pairs.emplace_back(c.get(), nc);
  }
  for (const auto& ch : src.children()) {
    if (!ch->alive() || ch->destroyRequested()) continue;
    auto nch = copyTree(*ch, pairs);
    nch->parent_ = o.get();
    o->children_.push_back(std::move(nch));
  }
  return o;
}

namespace {
void copyComponentFields(const Component& src, Component& dst, CopyRefs& refs) {
  const TypeInfo* t = src.type();
  void* to = t->self(&dst);
  const void* from = t->self(const_cast<Component*>(&src));
  for (const auto& f : t->fields) {
    if (f.isStatic || f.readOnly) continue;
    if (f.copy) {
      f.copy(to, from);
      continue;
    }
    const Json value = f.get(from);
    // A reference the copy cannot follow stays as it was: found without throwing where the field
    // is one reference (a fighter's copy holds several that lead outside it).
    if (f.reference && value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      if (!refs.find(text.substr(0, text.rfind('#')))) continue;
    }
    try {
      f.set(to, value, refs);
    } catch (const std::exception&) {
      // A reference the copy cannot follow stays as it was.
    }
  }
}
}  // namespace

void SceneBuilder::copyFields(const Component& src, Component& dst) {
  CopyRefs refs(src.gameObject(), dst.gameObject(), nullptr);
  copyComponentFields(src, dst, refs);
}

std::unique_ptr<GameObject> SceneBuilder::copy(const GameObject& original, Scene* targetScene) {
  std::vector<std::pair<const Component*, Component*>> pairs;
  auto root = copyTree(original, pairs);
  CopyRefs refs(original, *root, targetScene);
  for (auto& [src, dst] : pairs) copyComponentFields(*src, *dst, refs);
  std::function<void(GameObject&)> inactive = [&](GameObject& o) {
    o.activeInHierarchy_ = false;
    for (auto& c : o.children_) inactive(*c);
  };
  inactive(*root);
  return root;
}

}  // namespace kb
