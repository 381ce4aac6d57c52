#pragma once
// The animation data files, parsed once and cached by file:
//
// assets/rigs/NAME.json — a skeleton and the shapes drawn on its bones. Bones are listed parents
// first; positions and rotations (Euler degrees) are rest offsets from the parent bone. A shape's
// colour is an RGBA array or the name of a palette entry, so one rig serves fighters of several
// colours (see RigPrefab.h).
//   { "palette": { "skin": [0.9,0.7,0.55,1] },
//     "bones": [ { "name": "pelvis", "parent": "", "position": [0,1.75,0], "rotation": [0,0,0],
//                  "shapes": [ { "shape": "box", "size": [0.5,0.3,0.3], "center": [0,0,0],
//                                "rotation": [0,0,0], "color": "skin" } ] }, ... ] }
//
// assets/clips/NAME.json — keyframed bone rotations (Euler degrees, on top of the rest rotation)
// and optional translations (added to the rest position), keys as [time, x, y, z]; optional root
// motion, either a velocity along the character's own axes (+X right, +Z forward, units per
// second) with a turning rate (degrees per second about up), or displacement curves from the clip's
// start ("position": [[t,x,y,z]...], "yaw": [[t,degrees]...]).
//   { "length": 0.6, "loop": false,
//     "bones": { "rUpperArm": { "rotation": [[0, -40,0,0], [0.3, -90,0,0]], "position": [...] } },
//     "rootMotion": { "velocity": [0,0,1.2], "turn": 0 } }
// A track named "." moves the animated object itself (props played by ClipAnimation).
//
// assets/controllers/NAME.json — states and transitions of an animator:
//   { "entry": "Idle",
//     "states": [ { "name": "jab", "clip": "fighter_jab", "speed": 1, "loop": false,
//                   "exit": "Idle", "exitFade": 0.1 }, ... ],
//     "transitions": [ { "from": "Idle", "to": "jab", "trigger": "jab", "fade": 0.05 },
//                      { "from": "back", "to": "back", "trigger": "back" },      (holds "back")
//                      { "from": "any", "to": "down", "trigger": "knockedout" },
//                      { "from": "forward", "to": "Idle", "trigger": "Idle", "after": 0.4 } ] }
// A state's "loop" defaults to its clip's. An optional "rig" names the rig the controller is made
// for: the check then finds every bone its clips move among the rig's bones. "exit" names the state entered when the clip ends.
// A transition from a state to itself is that state's own trigger: it is consumed without leaving
// or restarting the state, ahead of every other transition, so a held control keeps its pose.
// "after" (seconds of state time) holds a transition back until the state has played that long;
// its trigger stays set meanwhile. On a state's own trigger it holds the state only from then on:
// before, the trigger may take another transition.
// A state's "strikes" names the bones that strike in it ("strikes": ["lFist"]): the trigger
// colliders on those bones' objects (and on what they carry) are on while the state plays and off in every other state, so
// a fist walked or held into a hit zone strikes nothing; a bone named in no state is left alone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneBuilder.h"

namespace kb {

class Catalogue;

// A malformed or missing animation file; `error` names the file and the field at fault.
class AnimAssetError : public std::runtime_error {
 public:
  explicit AnimAssetError(LoadError e) : std::runtime_error(e.text()), error(std::move(e)) {}
  LoadError error;
};

struct RigShape {
  std::string shape = "box";  // "box", "sphere" or "capsule"
  Vec3 size{0.2f};
  Vec3 center{0.0f};
  Vec3 rotation{0.0f};        // Euler degrees
  Color color{1.0f};
  std::string colorName;      // palette entry, when the colour was given by name
};

struct RigBone {
  std::string name;
  std::string parent;  // empty: a root bone, child of the animated object
  int parentIndex = -1;
  Vec3 position{0.0f};
  Vec3 rotationEuler{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<RigShape> shapes;
};

struct Rig {
  std::string name;
  std::vector<RigBone> bones;
  std::map<std::string, Color> palette;
  int indexOf(const std::string& bone) const;
};

struct RotationKey {
  float time = 0.0f;
  Quat value{1.0f, 0.0f, 0.0f, 0.0f};
};
struct PositionKey {
  float time = 0.0f;
  Vec3 value{0.0f};
};
struct ScalarKey {
  float time = 0.0f;
  float value = 0.0f;
};

struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotation;  // on top of the rest rotation
  std::vector<PositionKey> position;  // added to the rest position
  Quat rotationAt(float t) const;
  Vec3 positionAt(float t) const;
};

// Where the character has got to, in its own axes, `t` seconds into the clip.
struct RootMotion {
  enum class Kind { None, Velocity, Curves };
  Kind kind = Kind::None;
  Vec3 velocity{0.0f};  // units per second along the character's own axes
  float turnRate = 0.0f;  // degrees per second about up
  std::vector<PositionKey> position;
  std::vector<ScalarKey> yaw;
  Vec3 displacementAt(float t) const;
  float yawAt(float t) const;
};

struct Clip {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<BoneTrack> tracks;
  RootMotion root;
  // Root motion (own-axis move, yaw degrees) between clip times t0 <= t1; looping clips wrap.
  std::pair<Vec3, float> rootDelta(float t0, float t1, bool looping) const;
};

struct ControllerState {
  std::string name;
  std::string clip;
  float speed = 1.0f;
  bool loop = false;
  std::string exitTo;  // empty: no exit transition
  float exitFade = 0.1f;
  std::vector<std::string> strikes;  // bones whose trigger colliders are on in this state only
};

struct Transition {
  std::string from;  // empty: from any state
  std::string to;
  std::string trigger;
  float fade = 0.1f;
  float after = 0.0f;  // the least time in the state before the transition may be taken
};

struct Controller {
  std::string name;
  std::string rig;  // may be empty
  std::string entry;
  std::vector<ControllerState> states;
  std::vector<Transition> transitions;
  int indexOf(const std::string& state) const;
};

// Parsing from a document; `file` is used in errors. Throws AnimAssetError.
Rig parseRig(const Json& doc, const std::string& name, const std::string& file);
Clip parseClip(const Json& doc, const std::string& name, const std::string& file);
// `clipInfo` (may be empty) answers whether a clip exists and whether it loops, for defaults and
// cross-file checks.
Controller parseController(const Json& doc, const std::string& name, const std::string& file,
                           const std::function<std::optional<bool>(const std::string&)>& clipLoops);

// The parsed files, by catalogue name; each file is read and parsed once per process.
class AnimAssets {
 public:
  static std::shared_ptr<const Rig> rig(const Catalogue& catalogue, const std::string& name);
  static std::shared_ptr<const Clip> clip(const Catalogue& catalogue, const std::string& name);
  static std::shared_ptr<const Controller> controller(const Catalogue& catalogue, const std::string& name);
  // Forgets everything read so far (tests that rewrite files).
  static void clear();
  // Counts clear()s, so a user keeping what it looked up knows when to look again.
  static std::uint64_t clears() { return clears_; }

 private:
  static inline std::uint64_t clears_ = 0;
};

// Validates every rig, clip and controller of the catalogue (with the clips controllers name), and
// the skinned meshes against their rigs (MeshCheck.h).
std::vector<LoadError> checkAnimationAssets(const Catalogue& catalogue);

}  // namespace kb
