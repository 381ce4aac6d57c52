#pragma once
// Collision layers by name, and which of them meet under the scene's rules (CollisionLayers).
// Layers get indices as their names first appear; up to 64 are told apart.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kb {

class CollisionLayers;

class LayerTable {
 public:
  static constexpr int kMaxLayers = 64;

  LayerTable();

  // The index of a layer; a new name gets the next one (past 64 names, "Default"'s).
  int index(const std::string& name);
  // Follows the rules of `source` (nullptr: every layer meets every layer), noticing when its
  // rules were edited since the last call.
  void follow(const CollisionLayers* source);
  // `source` is going away: its rules no longer hold.
  void forget(const CollisionLayers* source);

  std::uint64_t row(int layer) const { return meets_[static_cast<std::size_t>(layer)]; }
  bool meets(int a, int b) const { return (row(a) >> b) & 1u; }

  // Whether what meets what may have changed since the last call (then every pair is filtered anew).
  bool takeChanged();

 private:
  bool ruleMeets(const std::string& a, const std::string& b) const;

  std::map<std::string, int> index_;
  std::vector<std::uint64_t> meets_;
  const CollisionLayers* source_ = nullptr;
  std::vector<std::string> ignore_, only_;  // the rules as last followed
  bool known_ = false;
  bool changed_ = false;
};

}  // namespace kb
