#pragma once
// The sound card: an SDL audio device that pulls mono samples at 44,100 Hz from the engine's
// mixer on SDL's audio thread. Where no device opens (a machine without a sound card), SDL's dummy
// driver takes its place and the game says so once on stderr, so play goes on silently.
#include <SDL.h>

#include <string>

namespace kb {

class Mixer;

class AudioDevice {
 public:
  explicit AudioDevice(Mixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open() const { return device_ != 0; }
  bool silent() const { return silent_; }  // the dummy driver
  const std::string& driver() const { return driver_; }

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  bool tryOpen();

  Mixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool silent_ = false;
  std::string driver_;
};

// Master, music and effects volumes from the settings ("audio.master", "audio.music",
// "audio.effects"), applied to the mixer.
void applyVolumeSettings(Mixer& mixer);

}  // namespace kb
