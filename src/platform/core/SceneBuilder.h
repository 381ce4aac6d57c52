#pragma once
// Builds objects from the JSON scene and prefab format, validating everything first:
//
//   { "objects": [ OBJECT... ], "resources": { "Name": OBJECT, ... } }
//   OBJECT = { "name": "Fighter", "tag": "Player", "active": true,
//              "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//              "prefab": "Fighter",            (start from assets/prefabs/Fighter.json)
//              "set": { "Arm/Hand#Collider": { "radius": 0.1 }, "#fighterController": {...} },
//              "components": [ { "type": "Label", "text": "3" }, ... ],
//              "children": [ OBJECT... ] }
//
// References are texts: "A/B/C" (an object by path from the top level), "A/B#Type" (a component
// of it), "~" or "~/X/Y" (relative to the prefab or resource being built), "@Name" (a named
// resource, used as a template to copy), or null.
//
// "comment" (in a scene, an object or a component) and "generated" (the mark at the top of a file
// a generator in tools/ wrote) are notes for readers: accepted and ignored.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace kb {

class Catalogue;

struct LoadError {
  std::string file;
  std::string path;   // object path in the file
  std::string field;  // component type and field, when one is at fault
  std::string message;
  std::string text() const;
};

class SceneBuilder {
 public:
  explicit SceneBuilder(const Catalogue& catalogue);

  // Builds a whole scene from its catalogue name; nullptr and errors when anything is wrong.
  std::unique_ptr<Scene> buildScene(const std::string& name, std::vector<LoadError>& errors);
  std::unique_ptr<Scene> buildSceneFromJson(const std::string& name, const Json& doc, const std::string& file,
                                            std::vector<LoadError>& errors);
  // Builds assets/prefabs/NAME.json as a template (its components are never attached).
  std::unique_ptr<GameObject> buildPrefab(const std::string& name, std::vector<LoadError>& errors);

  // Validates every data file of the catalogue; returns the errors.
  static std::vector<LoadError> checkAll(const Catalogue& catalogue);

  // A deep copy of `original` (components through their reflected fields). References into the
  // copied subtree point into the copy; others stay as they were.
  static std::unique_ptr<GameObject> copy(const GameObject& original, Scene* targetScene);
  // Copies one component's fields onto another of its type, as copy() does (a reference into
  // `src`'s object maps onto `dst`'s; one the copy cannot follow stays as `dst` had it).
  static void copyFields(const Component& src, Component& dst);

 private:
  static std::unique_ptr<GameObject> copyTree(const GameObject& src,
                                              std::vector<std::pair<const Component*, Component*>>& pairs);
  const Catalogue& catalogue_;
};

}  // namespace kb
