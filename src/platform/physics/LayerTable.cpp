/*
 * Turns layer names into indices and keeps one 64-bit row per index, in which bit j says whether
 * that layer meets layer j. A new name extends the table when it is first looked up. Following a
 * rule source works every row out again when the source or its rule text differs from the copy
 * kept here, and raises a flag that the caller takes once to filter existing pairs anew.
 */
#include "platform/physics/LayerTable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CollisionLayers.h"

namespace kb {

LayerTable::LayerTable() {
  index_["Default"] = 0;
  meets_.assign(1, 1u);
}

bool LayerTable::ruleMeets(const std::string& a, const std::string& b) const {
  return !source_ || source_->meets(a, b);
}

int LayerTable::index(const std::string& name) {
  if (auto it = index_.find(name); it != index_.end()) return it->second;
  if (static_cast<int>(index_.size()) >= kMaxLayers) {
    Log::write("physics: more than 64 collision layers; '" + name + "' is treated as \"Default\"");
    // Remembering the name under 0 means the message is logged once per name; no row is added.
    index_[name] = 0;
    return 0;
  }
  const int i = static_cast<int>(index_.size());
  index_[name] = i;
  meets_.push_back(0);
  // The newcomer is already in index_, so this loop also settles whether it meets itself.
  for (const auto& [other, j] : index_) {
    if (!ruleMeets(name, other)) continue;
    meets_[static_cast<std::size_t>(i)] |= std::uint64_t{1} << j;
    meets_[static_cast<std::size_t>(j)] |= std::uint64_t{1} << i;
  }
  // Only the newcomer's pairs are new, and they are filtered as it joins the world.
  return i;
}

void LayerTable::follow(const CollisionLayers* source) {
  if (known_ && source == source_ && (!source || (source->ignore == ignore_ && source->only == only_))) return;
  source_ = source;
  known_ = true;
  ignore_ = source ? source->ignore : std::vector<std::string>{};
  only_ = source ? source->only : std::vector<std::string>{};
  if (source)
    for (const auto& bad : source->unreadableRules())
      Log::write("CollisionLayers on " + source->gameObject().path() + ": " + bad + "; left out");
  for (auto& row : meets_) row = 0;
  for (const auto& [a, i] : index_)
    for (const auto& [b, j] : index_)
      if (ruleMeets(a, b)) meets_[static_cast<std::size_t>(i)] |= std::uint64_t{1} << j;
  changed_ = true;
}

void LayerTable::forget(const CollisionLayers* source) {
  if (source != source_) return;
  source_ = nullptr;
  // Without this, a follow(nullptr) would match the cleared source_ and keep the old rows.
  known_ = false;  // the next follow() works the table out again
}

bool LayerTable::takeChanged() {
  const bool c = changed_;
  changed_ = false;
  return c;
}

}  // namespace kb
