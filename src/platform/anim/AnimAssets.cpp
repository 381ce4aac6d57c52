/*
 * Turns the JSON files of rigs, clips and controllers into checked structures, samples their keys
 * over time, and keeps each loaded result for later requests. A request goes from the catalogue's
 * path through readFile to a parse function, which reads fields through Reader and throws
 * AnimAssetError at the first bad one, with file, place and field. AnimAssets stores the outcome,
 * value or error, in a cache per type until clear(). Loading a controller also loads its clips,
 * because a state takes its default looping from its clip. checkAnimationAssets goes past the
 * caches, reads every file afresh and collects errors instead of stopping at the first.
 */
#include "platform/anim/AnimAssets.h"

#include "platform/core/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "platform/anim/MeshCheck.h"
#include "platform/core/Catalogue.h"

namespace kb {

namespace {

// A number of a data file as a float; values no data file needs (beyond a million) are refused,
// so nothing overflows on the way.
std::optional<float> asFloat(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The test is made on the double, before narrowing: 1000000 passes, 1000001 is refused. NaN
  // needs isfinite, since comparing it with 1e6 is false and would let it through.
  if (!std::isfinite(d) || std::abs(d) > 1e6) return std::nullopt;
  return static_cast<float>(d);
}

// Reads fields of one JSON object, naming the file, the place in it and the field in errors.
class Reader {
 public:
  // Keeps a reference to the JSON, not a copy, so the document must outlive the Reader. The file
  // and place are stored before the object test because fail() puts them into the error.
  Reader(const Json& j, std::string file, std::string where) : j_(j), file_(std::move(file)), where_(std::move(where)) {
    if (!j_.is_object()) fail("", "expected an object");
  }
  // Never returns, so the readers below can use a value right after its check without a further
  // branch.
  [[noreturn]] void fail(const std::string& field, const std::string& message) const {
    throw AnimAssetError(LoadError{file_, where_, field, message});
  }
  // A key set to null counts as absent: "exit": null takes the default, and a null in a required
  // field is reported as missing.
  bool has(const char* key) const { return j_.contains(key) && !j_.at(key).is_null(); }
  const Json& at(const char* key) const {
    if (!has(key)) fail(key, "missing");
    return j_.at(key);
  }
  // Without a default the field is required. A default covers only an absent field; one of the
  // wrong type still fails, so a mistyped optional field is not silently ignored. number() follows
  // the same rule.
  std::string text(const char* key, std::optional<std::string> def = std::nullopt) const {
    if (!has(key)) {
      if (def) return *def;
      fail(key, "missing");
    }
    if (!j_.at(key).is_string()) fail(key, "expected a text");
    return j_.at(key).get<std::string>();
  }
  float number(const char* key, std::optional<float> def = std::nullopt) const {
    if (!has(key)) {
      if (def) return *def;
      fail(key, "missing");
    }
    const auto v = asFloat(j_.at(key));
    if (!v) fail(key, "expected a number (up to a million)");
    return *v;
  }
  bool flag(const char* key, bool def) const {
    if (!has(key)) return def;
    if (!j_.at(key).is_boolean()) fail(key, "expected true or false");
    return j_.at(key).get<bool>();
  }
  Vec3 vec3(const char* key, Vec3 def) const {
    if (!has(key)) return def;
    return toVec3(j_.at(key), key);
  }
  // Takes the value itself rather than a key, so a caller can make a vector required by passing
  // at(), as parseRig does for a shape's size; vec3() is the optional form.
  Vec3 toVec3(const Json& v, const std::string& field) const {
    if (!v.is_array() || v.size() != 3) fail(field, "expected [x, y, z]");
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
      const auto f = asFloat(v[i]);
      if (!f) fail(field, "expected [x, y, z]");
      out[i] = *f;
    }
    return out;
  }
  const std::string& file() const { return file_; }
  const std::string& where() const { return where_; }

 private:
  const Json& j_;
  std::string file_;
  std::string where_;
};

std::string at(const std::string& base, std::size_t i) { return base + "[" + std::to_string(i) + "]"; }

// Keys written as [time, values...], in rising time order within 0..length.
std::vector<std::vector<float>> readKeys(const Reader& r, const Json& keys, const std::string& field,
                                         std::size_t values, float length) {
  if (!keys.is_array() || keys.empty()) r.fail(field, "expected a list of keys [time, ...]");
  std::vector<std::vector<float>> out;
  // Starts below zero so that a first key at time 0 passes the rising test.
  float last = -1.0f;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    const std::string f = at(field, i);
    if (!k.is_array() || k.size() != values + 1) r.fail(f, "expected [time" + std::string(values == 1 ? ", value]" : ", x, y, z]"));
    std::vector<float> row;
    for (const auto& v : k) {
      const auto n = asFloat(v);
      if (!n) r.fail(f, "expected numbers");
      row.push_back(*n);
    }
    // The small tolerance lets a last key meant to sit on the clip's end pass despite rounding:
    // with a length of 1, a key at 1.00005 is accepted and one at 1.001 is not.
    if (row[0] < 0.0f || row[0] > length + 1e-4f) r.fail(f, "key time outside the clip's length");
    // Equal times are refused too, so two neighbouring keys always have a span above zero to
    // interpolate over.
    if (row[0] <= last) r.fail(f, "key times must rise");
    last = row[0];
    out.push_back(std::move(row));
  }
  return out;
}

// Accepts a palette name or three or four numbers. The name is written to *name only for a palette
// colour, so a literal colour leaves the caller's string as it was.
Color readColor(const Reader& r, const Json& v, const std::string& field, const std::map<std::string, Color>& palette,
                std::string* name) {
  if (v.is_string()) {
    auto it = palette.find(v.get<std::string>());
    if (it == palette.end()) r.fail(field, "no palette colour '" + v.get<std::string>() + "'");
    *name = it->first;
    return it->second;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) r.fail(field, "expected [r, g, b, a] or a palette name");
  // With only three numbers given, the fourth component keeps this starting value.
  Color c{1.0f};
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto n = asFloat(v[i]);
    if (!n) r.fail(field, "expected [r, g, b, a]");
    c[static_cast<int>(i)] = *n;
  }
  return c;
}

// Holds the first value before the first key and the last value after the last one, and blends
// between neighbours otherwise. The keys must be in rising time order for the binary search, which
// readKeys ensures for loaded files.
template <class K, class V, class Lerp>
V sampleKeys(const std::vector<K>& keys, float t, V def, Lerp lerp) {
  if (keys.empty()) return def;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The two returns above leave t strictly between the first and
  // last times, so hi is neither begin nor end and hi - 1 exists. With keys at 0, 0.5 and 1 and t
  // = 0.6, lo is 0.5, hi is 1 and u is 0.2.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  const float u = span > 0.0f ? (t - lo->time) / span : 1.0f;
  return lerp(lo->value, hi->value, u);
}

// Sets file as soon as the path is known, so the caller's parse errors can name it. The message
// for a missing asset drops the last letter of the kind: "rigs" gives "no such rig".
Json readFile(const Catalogue& catalogue, const std::string& kind, const std::string& name, std::string& file) {
  auto path = catalogue.find(kind, name);
  if (!path) throw AnimAssetError(LoadError{kind + "/" + name + ".json", "", "", "no such " + kind.substr(0, kind.size() - 1) + " '" + name + "'"});
  file = path->string();
  Json doc;
  std::string error;
  if (!readJsonFile(*path, doc, error)) throw AnimAssetError(LoadError{file, "", "", error});
  return doc;
}

// Both members empty means not tried yet; after a load, one of them is set. Keeping the error
// means a broken file is not parsed again at each request.
template <class T>
struct CacheEntry {
  std::shared_ptr<const T> value;
  std::optional<LoadError> error;
};

// The static map exists once per asset type, so a rig and a clip never share an entry.
template <class T>
std::map<std::string, CacheEntry<T>>& cache() {
  static std::map<std::string, CacheEntry<T>> c;
  return c;
}

// The path is the key, so catalogues with different folders do not mix up assets of the same name.
// A missing asset gets a key such as "rigs:name"; if the file appears later, its path is a new key
// and the stored error does not block it.
std::string cacheKey(const Catalogue& catalogue, const std::string& kind, const std::string& name) {
  auto p = catalogue.find(kind, name);
  return p ? p->string() : kind + ":" + name;
}

}  // namespace

// Linear search, -1 when absent. It also works on a rig still being built, which parseRig uses to
// look up parents.
int Rig::indexOf(const std::string& bone) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == bone) return static_cast<int>(i);
  return -1;
}

int Controller::indexOf(const std::string& state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// A track with no rotation keys gives the identity rotation.
Quat BoneTrack::rotationAt(float t) const {
  return sampleKeys(rotation, t, Quat{1, 0, 0, 0}, [](const Quat& a, const Quat& b, float u) { return slerp(a, b, u); });
}
// A track with no position keys gives zero, not the bone's own position in the rig.
Vec3 BoneTrack::positionAt(float t) const {
  return sampleKeys(position, t, Vec3{0.0f}, [](const Vec3& a, const Vec3& b, float u) { return glm::mix(a, b, u); });
}

// A velocity goes on growing past the clip's end, while curves hold their last key. rootDelta does
// the clamping or the wrapping, so other callers must mind the range of t themselves.
Vec3 RootMotion::displacementAt(float t) const {
  if (kind == Kind::Velocity) return velocity * t;
  if (kind == Kind::Curves)
    return sampleKeys(position, t, Vec3{0.0f}, [](const Vec3& a, const Vec3& b, float u) { return glm::mix(a, b, u); });
  return Vec3{0.0f};
}
// Yaw is blended as a plain number, not along the shortest arc: keys of 0 and 360 make a full
// turn, and 350 to 10 goes back through 180.
float RootMotion::yawAt(float t) const {
  if (kind == Kind::Velocity) return turnRate * t;
  if (kind == Kind::Curves) return sampleKeys(yaw, t, 0.0f, [](float a, float b, float u) { return a + (b - a) * u; });
  return 0.0f;
}

// Gives the displacement and yaw gained between two clip times. An empty or backward interval
// gives no motion. For a looping clip the times must be the running ones, not wrapped to the
// length, or the cycles passed are lost.
std::pair<Vec3, float> Clip::rootDelta(float t0, float t1, bool looping) const {
  if (root.kind == RootMotion::Kind::None || t1 <= t0) return {Vec3{0.0f}, 0.0f};
  if (root.kind == RootMotion::Kind::Velocity && looping) return {root.velocity * (t1 - t0), root.turnRate * (t1 - t0)};
  // Without looping, motion stops at the clip's end: for a length of 1, going from 0.9 to 1.2
  // counts only 0.9 to 1. A length of zero also comes here, which keeps it out of the division
  // below.
  if (!looping || length <= 0.0f) {
    const float a = std::clamp(t0, 0.0f, length), b = std::clamp(t1, 0.0f, length);
    return {root.displacementAt(b) - root.displacementAt(a), root.yawAt(b) - root.yawAt(a)};
  }
  // A looping clip: whole cycles add the full displacement; the ends are sampled within a cycle.
  auto unwrapped = [&](float t) {
    // Example: length 2 and a curve rising evenly from 0 to 3. Time 1.5 gives 0 cycles and 2.25;
    // time 2.5 gives 1 cycle, so 3 + 0.75 = 3.75. The step across the loop is 1.5, with no jump
    // back to the start.
    const float cycles = std::floor(t / length);
    const float within = t - cycles * length;
    return std::pair<Vec3, float>{root.displacementAt(length) * cycles + root.displacementAt(within),
                                  root.yawAt(length) * cycles + root.yawAt(within)};
  };
  auto [p0, y0] = unwrapped(t0);
  auto [p1, y1] = unwrapped(t1);
  return {p1 - p0, y1 - y0};
}

Rig parseRig(const Json& doc, const std::string& name, const std::string& file) {
  Reader top(doc, file, "");
  Rig rig;
  rig.name = name;
  // Must be read before the bones, whose shapes look their colour names up in it.
  if (top.has("palette")) {
    const Json& p = top.at("palette");
    if (!p.is_object()) top.fail("palette", "expected an object of colours");
    for (auto it = p.begin(); it != p.end(); ++it) {
      std::string ignored;
      // An empty palette is passed, so an entry must be given in numbers; one naming another entry
      // fails.
      rig.palette[it.key()] = readColor(top, it.value(), "palette." + it.key(), {}, &ignored);
    }
  }
  const Json& bones = top.at("bones");
  if (!bones.is_array() || bones.empty()) top.fail("bones", "expected a list of bones");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    Reader r(bones[i], file, at("bones", i));
    RigBone b;
    b.name = r.text("name");
    // "." is kept out of rigs because clips may use it as a track name that stands for no listed
    // bone; the check of clips against rigs skips it.
    if (b.name.empty() || b.name == ".") r.fail("name", "a bone needs a name");
    if (seen.count(b.name)) r.fail("name", "bone '" + b.name + "' is listed twice");
    b.parent = r.text("parent", std::string());
    if (!b.parent.empty()) {
      // The bone itself is not in the list yet, so only earlier bones are found. That rules out
      // cycles and a bone being its own parent, and a single pass in list order meets each parent
      // before its children.
      b.parentIndex = rig.indexOf(b.parent);
      if (b.parentIndex < 0) r.fail("parent", "no bone '" + b.parent + "' listed before this one");
    }
    b.position = r.vec3("position", Vec3{0.0f});
    b.rotationEuler = r.vec3("rotation", Vec3{0.0f});
    b.rotation = fromEulerDegrees(b.rotationEuler);
    if (r.has("shapes")) {
      const Json& shapes = r.at("shapes");
      if (!shapes.is_array()) r.fail("shapes", "expected a list of shapes");
      for (std::size_t s = 0; s < shapes.size(); ++s) {
        Reader sr(shapes[s], file, r.where() + "." + at("shapes", s));
        RigShape sh;
        sh.shape = sr.text("shape");
        if (sh.shape != "box" && sh.shape != "sphere" && sh.shape != "capsule")
          sr.fail("shape", "expected \"box\", \"sphere\" or \"capsule\", not '" + sh.shape + "'");
        sh.size = sr.toVec3(sr.at("size"), "size");
        sh.center = sr.vec3("center", Vec3{0.0f});
        sh.rotation = sr.vec3("rotation", Vec3{0.0f});
        if (sr.has("color")) sh.color = readColor(sr, sr.at("color"), "color", rig.palette, &sh.colorName);
        b.shapes.push_back(sh);
      }
    }
    // Must come before the move below, which takes the name out of b.
    seen.insert(b.name);
    rig.bones.push_back(std::move(b));
  }
  return rig;
}

Clip parseClip(const Json& doc, const std::string& name, const std::string& file) {
  Reader top(doc, file, "");
  Clip c;
  c.name = name;
  // Read first, since every key time below is checked against it.
  c.length = top.number("length");
  if (c.length <= 0.0f) top.fail("length", "must be above 0");
  c.loop = top.flag("loop", false);
  if (top.has("bones")) {
    const Json& bones = top.at("bones");
    if (!bones.is_object()) top.fail("bones", "expected an object of bone tracks");
    for (auto it = bones.begin(); it != bones.end(); ++it) {
      Reader r(it.value(), file, "bones." + it.key());
      BoneTrack t;
      t.bone = it.key();
      if (r.has("rotation"))
        for (auto& k : readKeys(r, r.at("rotation"), "rotation", 3, c.length))
          t.rotation.push_back({k[0], fromEulerDegrees(Vec3{k[1], k[2], k[3]})});
      if (r.has("position"))
        for (auto& k : readKeys(r, r.at("position"), "position", 3, c.length))
          t.position.push_back({k[0], Vec3{k[1], k[2], k[3]}});
      // Bone names are not checked here, because a clip does not say which rig it is for;
      // checkAnimationAssets compares them through the controllers that use both.
      if (t.rotation.empty() && t.position.empty()) r.fail("", "a track needs rotation or position keys");
      c.tracks.push_back(std::move(t));
    }
  }
  if (top.has("rootMotion")) {
    Reader r(top.at("rootMotion"), file, "rootMotion");
    // One field is enough to choose the kind: "turn" alone gives a Velocity motion with zero
    // velocity, and "yaw" alone gives Curves with no position keys, which sample as zero.
    const bool velocity = r.has("velocity") || r.has("turn");
    const bool curves = r.has("position") || r.has("yaw");
    if (velocity && curves) r.fail("", "give either velocity/turn or position/yaw curves, not both");
    if (velocity) {
      c.root.kind = RootMotion::Kind::Velocity;
      c.root.velocity = r.vec3("velocity", Vec3{0.0f});
      c.root.turnRate = r.number("turn", 0.0f);
    } else if (curves) {
      c.root.kind = RootMotion::Kind::Curves;
      if (r.has("position"))
        for (auto& k : readKeys(r, r.at("position"), "position", 3, c.length))
          c.root.position.push_back({k[0], Vec3{k[1], k[2], k[3]}});
      if (r.has("yaw"))
        for (auto& k : readKeys(r, r.at("yaw"), "yaw", 1, c.length)) c.root.yaw.push_back({k[0], k[1]});
    } else {
      r.fail("", "expected velocity/turn or position/yaw curves");
    }
  }
  return c;
}

// clipLoops answers nullopt for a clip that does not exist, otherwise the clip's own loop flag. An
// empty function skips the clip check, and states then default to not looping.
Controller parseController(const Json& doc, const std::string& name, const std::string& file,
                           const std::function<std::optional<bool>(const std::string&)>& clipLoops) {
  Reader top(doc, file, "");
  Controller c;
  c.name = name;
  const Json& states = top.at("states");
  if (!states.is_array() || states.empty()) top.fail("states", "expected a list of states");
  for (std::size_t i = 0; i < states.size(); ++i) {
    Reader r(states[i], file, at("states", i));
    ControllerState s;
    s.name = r.text("name");
    // "any" is reserved: in a transition's "from" it means every state, so a state of that name
    // could not be addressed.
    if (s.name.empty() || s.name == "any") r.fail("name", "a state needs a name other than \"any\"");
    if (c.indexOf(s.name) >= 0) r.fail("name", "state '" + s.name + "' is listed twice");
    s.clip = r.text("clip");
    std::optional<bool> loops;
    if (clipLoops) {
      loops = clipLoops(s.clip);
      if (!loops) r.fail("clip", "no clip '" + s.clip + "'");
    }
    s.speed = r.number("speed", 1.0f);
    if (s.speed < 0.0f) r.fail("speed", "must not be negative");
    // A "loop" in the state wins over the clip's flag, in either direction.
    s.loop = r.flag("loop", loops.value_or(false));
    s.exitTo = r.text("exit", std::string());
    s.exitFade = r.number("exitFade", 0.1f);
    if (s.exitFade < 0.0f) r.fail("exitFade", "must not be negative");
    if (r.has("strikes")) {
      const Json& bones = r.at("strikes");
      if (!bones.is_array()) r.fail("strikes", "expected a list of bone names");
      for (const Json& b : bones) {
        if (!b.is_string() || b.get<std::string>().empty()) r.fail("strikes", "expected a list of bone names");
        s.strikes.push_back(b.get<std::string>());
      }
    }
    c.states.push_back(std::move(s));
  }
  // Exits are checked only once all states are read, so a state may exit to one listed after it. A
  // new Reader is made just to name the right place in the error.
  for (std::size_t i = 0; i < c.states.size(); ++i)
    if (!c.states[i].exitTo.empty() && c.indexOf(c.states[i].exitTo) < 0)
      Reader(states[i], file, at("states", i)).fail("exit", "no state '" + c.states[i].exitTo + "'");
  c.rig = top.text("rig", std::string());
  // The first state is the default entry; front() is valid because an empty list was refused
  // above.
  c.entry = top.text("entry", c.states.front().name);
  if (c.indexOf(c.entry) < 0) top.fail("entry", "no state '" + c.entry + "'");
  if (top.has("transitions")) {
    const Json& ts = top.at("transitions");
    if (!ts.is_array()) top.fail("transitions", "expected a list of transitions");
    for (std::size_t i = 0; i < ts.size(); ++i) {
      Reader r(ts[i], file, at("transitions", i));
      Transition t;
      t.from = r.text("from");
      // "any" is stored as an empty from, which no state's name can equal.
      if (t.from == "any") t.from.clear();
      else if (c.indexOf(t.from) < 0) r.fail("from", "no state '" + t.from + "' (or \"any\")");
      t.to = r.text("to");
      if (c.indexOf(t.to) < 0) r.fail("to", "no state '" + t.to + "'");
      t.trigger = r.text("trigger");
      if (t.trigger.empty()) r.fail("trigger", "a transition needs a trigger");
      t.fade = r.number("fade", 0.1f);
      if (t.fade < 0.0f) r.fail("fade", "must not be negative");
      t.after = r.number("after", 0.0f);
      if (t.after < 0.0f) r.fail("after", "must not be negative");
      c.transitions.push_back(std::move(t));
    }
  }
  return c;
}

// The first request parses the file and stores the rig or its error; later ones return the same
// object or throw the same error again. An edited file is therefore not seen until clear().
std::shared_ptr<const Rig> AnimAssets::rig(const Catalogue& catalogue, const std::string& name) {
  auto& entry = cache<Rig>()[cacheKey(catalogue, "rigs", name)];
  if (!entry.value && !entry.error) {
    try {
      std::string file;
      const Json doc = readFile(catalogue, "rigs", name, file);
      entry.value = std::make_shared<const Rig>(parseRig(doc, name, file));
    } catch (const AnimAssetError& e) {
      entry.error = e.error;
    }
  }
  if (!entry.value) throw AnimAssetError(*entry.error);
  return entry.value;
}

// Works as rig() does, and is also called while a controller loads, so a clip's outcome may be
// cached before anything plays it.
std::shared_ptr<const Clip> AnimAssets::clip(const Catalogue& catalogue, const std::string& name) {
  auto& entry = cache<Clip>()[cacheKey(catalogue, "clips", name)];
  if (!entry.value && !entry.error) {
    try {
      std::string file;
      const Json doc = readFile(catalogue, "clips", name, file);
      entry.value = std::make_shared<const Clip>(parseClip(doc, name, file));
    } catch (const AnimAssetError& e) {
      entry.error = e.error;
    }
  }
  if (!entry.value) throw AnimAssetError(*entry.error);
  return entry.value;
}

std::shared_ptr<const Controller> AnimAssets::controller(const Catalogue& catalogue, const std::string& name) {
  auto& entry = cache<Controller>()[cacheKey(catalogue, "controllers", name)];
  if (!entry.value && !entry.error) {
    try {
      std::string file;
      const Json doc = readFile(catalogue, "controllers", name, file);
      auto loops = [&](const std::string& clip) -> std::optional<bool> {
        // Existence is tested apart from loading, so a missing clip fails the controller while a
        // clip with faulty contents does not.
        if (!catalogue.find("clips", clip)) return std::nullopt;
        try {
          // The class name is needed because the parameter clip hides the method.
          return AnimAssets::clip(catalogue, clip)->loop;
        } catch (const AnimAssetError&) {
          return false;  // the clip's own error is reported when it is played or checked
        }
      };
      entry.value = std::make_shared<const Controller>(parseController(doc, name, file, loops));
    } catch (const AnimAssetError& e) {
      entry.error = e.error;
    }
  }
  if (!entry.value) throw AnimAssetError(*entry.error);
  return entry.value;
}

// Rigs, clips and controllers already handed out stay alive through their shared pointers; only
// later requests read the files again.
void AnimAssets::clear() {
  ++clears_;
  cache<Rig>().clear();
  cache<Clip>().clear();
  cache<Controller>().clear();
}

std::vector<LoadError> checkAnimationAssets(const Catalogue& catalogue) {
  std::vector<LoadError> errors;
  // Each parser stops at its first fault, so a file adds at most one error of its own per run, and
  // the next file is still checked.
  auto check = [&](const std::string& kind, auto parse) {
    for (const auto& name : catalogue.names(kind)) {
      try {
        std::string file;
        const Json doc = readFile(catalogue, kind, name, file);
        parse(doc, name, file);
      } catch (const AnimAssetError& e) {
        errors.push_back(e.error);
      }
    }
  };
  check("rigs", [](const Json& d, const std::string& n, const std::string& f) { parseRig(d, n, f); });
  check("clips", [](const Json& d, const std::string& n, const std::string& f) { parseClip(d, n, f); });
  check("controllers", [&](const Json& d, const std::string& n, const std::string& f) {
    // Only the clip's existence matters here, so a fixed false stands for its loop flag and the
    // clip need not be parsed for it.
    const Controller c = parseController(d, n, f, [&](const std::string& clip) -> std::optional<bool> {
      if (!catalogue.find("clips", clip)) return std::nullopt;
      return false;
    });
    if (c.rig.empty()) return;
    // Caught by the check helper above, which adds it to the list like a parse error.
    if (!catalogue.find("rigs", c.rig)) throw AnimAssetError(LoadError{f, "", "rig", "no rig '" + c.rig + "'"});
    // A bone the rig does not have is a typo in a clip: name the clip's file and track.
    std::set<std::string> reported;
    // Two states playing the same clip report an unknown bone once, as the set holds clip and bone
    // together. The set is made anew per controller, so another controller using that clip reports
    // it under its own name.
    for (const auto& s : c.states) {
      std::string clipFile;
      Json clipDoc;
      Json rigDoc;
      std::string rigFile;
      try {
        clipDoc = readFile(catalogue, "clips", s.clip, clipFile);
        rigDoc = readFile(catalogue, "rigs", c.rig, rigFile);
        const Rig rig = parseRig(rigDoc, c.rig, rigFile);
        const Clip clip = parseClip(clipDoc, s.clip, clipFile);
        for (const auto& t : clip.tracks)
          if (t.bone != "." && rig.indexOf(t.bone) < 0 && reported.insert(s.clip + "/" + t.bone).second)
            errors.push_back(LoadError{clipFile, "bones." + t.bone, "",
                                       "rig '" + c.rig + "' (used by controller '" + n + "') has no bone '" + t.bone + "'"});
      } catch (const AnimAssetError&) {
        // The clip's or rig's own error is reported by its own check.
      }
    }
  });
  for (auto& e : checkMeshAssets(catalogue)) errors.push_back(std::move(e));
  return errors;
}

}  // namespace kb
