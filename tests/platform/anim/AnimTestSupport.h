#pragma once
// Shared pieces of the animation tests: a fighter built from the real rig and controller, and a
// throw-away asset folder for files written by the tests themselves.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RigPrefab.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace kb::test {

inline GameObject* findBone(GameObject& root, const std::string& name) {
  for (const auto& c : root.children()) {
    if (c->name == name) return c.get();
    if (GameObject* g = findBone(*c, name)) return g;
  }
  return nullptr;
}

// A folder of asset files written by a test, removed afterwards.
class AssetDir {
 public:
  AssetDir() {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kb_anim_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    for (const char* k : {"rigs", "clips", "controllers", "scenes", "prefabs"}) std::filesystem::create_directories(dir_ / k);
  }
  ~AssetDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write(const std::string& kind, const std::string& name, const std::string& text) {
    std::ofstream(dir_ / kind / (name + ".json")) << text;
  }
  std::string file(const std::string& kind, const std::string& name) const {
    return (dir_ / kind / (name + ".json")).string();
  }
  Catalogue catalogue() const { return Catalogue(dir_); }

 private:
  std::filesystem::path dir_;
};

// The player's fighter as the game has it: the real rig's bones under the object, the real
// controller on it.
struct Fighter {
  GameObject* object = nullptr;
  Animator* anim = nullptr;
  GameObject* bone(const std::string& n) const { return findBone(*object, n); }
  // A point in the fighter's own space (+Z forward), whatever its placement.
  Vec3 local(const Vec3& world) const { return object->transform().inverseTransformPoint(world); }
  Vec3 bonePoint(const std::string& n, Vec3 offset = Vec3{0.0f}) const {
    return local(bone(n)->transform().transformPoint(offset));
  }
};

inline Fighter makeFighter(Scene& scene, const std::string& name = "Fighter") {
  Fighter f;
  f.object = scene.createObject(name);
  auto rig = AnimAssets::rig(Engine::current().catalogue(), "fighter");
  buildRigBones(scene, *f.object, *rig);
  f.anim = f.object->addComponent<Animator>();
  f.anim->controller = "fighter";
  f.anim->rig = "fighter";
  return f;
}

}  // namespace kb::test
