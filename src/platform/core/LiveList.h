#pragma once
// The components of one kind attached to live scenes, in attach order, so a system's step (the
// animators, clip animations, particles, rigid bodies, replay tracks) does not walk the whole
// scene tree each frame.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kb {

template <class T>
class LiveList {
 public:
  static std::vector<T*>& all() {
    // Never destroyed, so components that outlive static destruction can still leave the list.
    static auto* items = new std::vector<T*>();
    return *items;
  }
  static void add(T* c) {
    auto& v = all();
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c), ++changes_;
  }
  static void remove(T* c) {
    auto& v = all();
    const auto end = std::remove(v.begin(), v.end(), c);
    if (end != v.end()) v.erase(end, v.end()), ++changes_;
  }
  // Counts additions and removals, so a system can keep what it worked out from the list until
  // the list changes.
  static std::uint64_t changes() { return changes_; }

 private:
  static inline std::uint64_t changes_ = 0;
};

}  // namespace kb
