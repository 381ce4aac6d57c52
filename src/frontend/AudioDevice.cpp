/*
 * Opens an SDL playback device fed by the mixer, and falls back to SDL's dummy driver when no
 * hardware is seen or the first attempt fails. The constructor does all the opening; after that
 * SDL calls back for samples on its own thread. The volume function needs no device, as it only
 * copies settings into the mixer.
 */
#include "frontend/AudioDevice.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/app/Settings.h"
#include "platform/audio/Mixer.h"

namespace kb {

namespace {

// A machine with no sound card and no sound server: asking ALSA anyway only fills stderr.
bool noSoundHardware() {
#ifdef __EMSCRIPTEN__
  return false;  // a browser always has its audio output
#endif
  namespace fs = std::filesystem;
  // With an error code passed in, a failed look-up counts as not found instead of throwing.
  std::error_code ec;
  if (fs::exists("/dev/snd", ec) || std::getenv("PULSE_SERVER")) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
    if (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec)) return false;
  return true;
}

}  // namespace

AudioDevice::AudioDevice(Mixer& mixer) : mixer_(mixer) {
  std::string why;
  if (!std::getenv("SDL_AUDIODRIVER") && noSoundHardware()) {
    why = "no sound card found";
  } else {
    if (tryOpen()) return;
    why = SDL_GetError();
  }
  // SDL chooses its driver when the audio subsystem starts, so it is shut down before the variable
  // changes.
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  silent_ = true;
  std::cerr << "kickbout: no sound device (" << (why.empty() ? "none found" : why) << "); playing without sound\n";
  tryOpen();
}

bool AudioDevice::tryOpen() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert for the hardware, so the callback can rely on mono
  // floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  // A device opens paused; the callback runs only after this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioDevice::~AudioDevice() {
  // Closing ends the callbacks, so the mixer must outlive this object.
  if (device_) SDL_CloseAudioDevice(device_);
}

void AudioDevice::callback(void* self, Uint8* stream, int bytes) {
  auto* me = static_cast<AudioDevice*>(self);
  me->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void applyVolumeSettings(Mixer& mixer) {
  mixer.setMasterVolume(static_cast<float>(Settings::number("audio.master", 1.0)));
  mixer.setBusVolume(Mixer::Bus::Music, static_cast<float>(Settings::number("audio.music", 0.8)));
  mixer.setBusVolume(Mixer::Bus::Effects, static_cast<float>(Settings::number("audio.effects", 1.0)));
}

}  // namespace kb
