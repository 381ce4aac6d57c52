#pragma once
// A rig turned into scene objects: one object per bone, named as the bone, placed at its rest
// offset under its parent bone (root bones under the animated object), with a Shape component per
// shape of the bone. Colour names resolve through `colours` first, then the rig's palette, so one
// rig dresses several fighters (gloves, shorts, skin).
//
// The prefabs of the game's characters carry the same objects, written by the asset generators
// (tools/rig_objects.py, with the colliders and tags on fist and foot bones and the hit zones on
// the torso and head); `buildRigBones` makes them in code, for tests and benchmarks.
#include <map>
#include <string>
#include <vector>

#include "platform/anim/AnimAssets.h"

namespace kb {

class GameObject;
class Scene;

std::vector<GameObject*> buildRigBones(Scene& scene, GameObject& root, const Rig& rig,
                                       const std::map<std::string, Color>& colours = {});

}  // namespace kb
