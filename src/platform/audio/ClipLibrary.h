#pragma once
// The clips the game plays, by name. The standard set is synthesised once per process from small
// recipes (see ClipLibrary.cpp and the list in AudioSystem.h); the same seed gives the same samples.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kb {

class ClipLibrary {
 public:
  static constexpr std::uint32_t kDefaultSeed = 20261223u;

  ClipLibrary() = default;
  // A copy holds the clips made so far; a library moves only once those made in the background
  // are done.
  ClipLibrary(const ClipLibrary& other);
  ClipLibrary& operator=(const ClipLibrary& other);
  ClipLibrary(ClipLibrary&& other) noexcept;
  ClipLibrary& operator=(ClipLibrary&& other) noexcept;
  ~ClipLibrary();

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
  // Synthesises the named clips still waiting (names that are not clips are passed over); a
  // scene's sounds are made so while it loads, not in the frame that first plays them.
  void prepare(const std::vector<std::string>& names);
  // Synthesises every clip still waiting on a thread of its own, so none is made later in a frame
  // (the bout's music is made before the first bout). A find() of a clip not made yet waits for
  // it. Where the platform has no threads, nothing is made ahead.
  void prepareAllInBackground();
  // Whether every clip is made (nothing is left for a first use), or the one named.
  bool allMade() const;
  bool made(const std::string& name) const;

  // Not for concurrent use: the game thread asks, the mixer only holds the clips it was given.
  std::shared_ptr<const AudioClip> find(const std::string& name) const;
  // Adds or replaces a clip.
  void add(AudioClip clip);
  // Every clip name, those not yet synthesised included.
  std::vector<std::string> names() const;

 private:
  // The thread making clips ahead, and what guards the clips while it runs.
  struct Background {
    std::mutex lock;
    std::condition_variable made;
    bool done = false;
    std::thread worker;
  };
  void finishBackground();
  std::shared_ptr<const AudioClip> findLocked(const std::string& name) const;

  mutable std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::uint32_t seed_ = kDefaultSeed;
  bool lazy_ = false;
  std::unique_ptr<Background> background_;
};

}  // namespace kb
