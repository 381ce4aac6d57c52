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

  // Synthesises every standard clip from `seed`.
  static ClipLibrary synthesise(std::uint32_t seed = kDefaultSeed);
  // The standard clips with the default seed, made on first use and shared (read-only).
  static const ClipLibrary& standard();

  std::shared_ptr<const AudioClip> find(const std::string& name) const;
  // Adds or replaces a clip.
  void add(AudioClip clip);
  std::vector<std::string> names() const;
  std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace kb
