#pragma once
// A crowd of a chosen size: copies of a match scene's own seats (those with a clip-animated
// spectator) in further rows behind the last, each ring a step higher, until Arena/Crowd holds
// that many spectators. Shared by the bout benchmark, the soak test and the render benchmark.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/ClipAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace kb::soak {

// Returns how many spectators the crowd holds afterwards (more than `count` when the scene
// already had more).
inline int fillCrowd(Engine& engine, Scene& s, int count) {
  GameObject* crowd = s.findByPath("Arena/Crowd");
  if (!crowd) throw std::runtime_error(s.name() + " has no Arena/Crowd");
  std::vector<GameObject*> seats;
  for (const auto& c : crowd->children())
    if (c->getComponentInChildren<ClipAnimation>(true)) seats.push_back(c.get());
  if (seats.empty()) throw std::runtime_error(s.name() + ": the crowd has no spectator to copy");
  int spectators = static_cast<int>(crowd->getComponentsInChildren<ClipAnimation>(true).size());
  for (int row = 1; spectators < count; ++row)
    for (std::size_t i = 0; i < seats.size() && spectators < count; ++i) {
      GameObject* copy = engine.instantiate(*seats[i], crowd);
      Vec3 p = seats[i]->transform().localPosition;
      const float out = 1.0f + 0.18f * static_cast<float>(row);  // the next ring of seats, a step higher
      copy->transform().localPosition = Vec3(p.x * out, p.y + 0.9f * static_cast<float>(row), p.z * out);
      copy->name = seats[i]->name + "r" + std::to_string(row);
      ++spectators;
    }
  return spectators;
}

}  // namespace kb::soak
