#pragma once
// The components of one kind attached to live scenes, in attach order, so a system's step (the
// animators, clip animations, particles, rigid bodies, replay tracks) does not walk the whole
// scene tree each frame.
#include <algorithm>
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
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  }
  static void remove(T* c) {
    auto& v = all();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
};

}  // namespace kb
