#pragma once
// The clips the game plays, by name. The standard set is synthesised once per process from small
// recipes (see ClipLibrary.cpp and the list in AudioSystem.h); the same seed gives the same samples.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kb {

class ClipLibrary {
 public:
  static constexpr std::uint32_t kDefaultSeed = 20261223u;

  // Synthesises every standard clip from `seed` at once.
  static ClipLibrary synthesise(std::uint32_t seed = kDefaultSeed);
  // The standard clips from `seed`, each synthesised the first time it is asked for (the same
  // samples as synthesise() gives), so a headless run pays only for what it plays. The desktop
  // game calls prepareAll() at start-up so no play waits for synthesis.
  static ClipLibrary recipes(std::uint32_t seed = kDefaultSeed);
  // The standard clips with the default seed, made on first use and shared (read-only).
  static const ClipLibrary& standard();

  // Synthesises every clip still waiting for its first use.
  void prepareAll();

  // Not for concurrent use: the game thread asks, the mixer only holds the clips it was given.
  std::shared_ptr<const AudioClip> find(const std::string& name) const;
  // Adds or replaces a clip.
  void add(AudioClip clip);
  // Every clip name, those not yet synthesised included.
  std::vector<std::string> names() const;

 private:
  mutable std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::uint32_t seed_ = kDefaultSeed;
  bool lazy_ = false;
};

}  // namespace kb
