#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SceneSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace kb {
namespace {
// A headless run nobody drains (a soak, a long bout) keeps only this tail: a few minutes of a bout,
// a few hundred kilobytes, so the record never shows as growing memory.
constexpr std::size_t kRecordLimit = 2048;
constexpr double kForever = std::numeric_limits<double>::infinity();
// A device mixes a block every few milliseconds; when no sample was mixed for this long nothing is
// mixing (a headless run), and the mixer's commands of sounds that are over by now are dropped.
constexpr double kNoDeviceAfter = 0.5;
}  // namespace

AudioSystem::AudioSystem(Engine& engine, ClipLibrary clips) : engine_(engine), clips_(std::move(clips)) {}

void AudioSystem::sceneLoaded(Scene& scene) {
  // A scene names the same sounds at every load, so its fields are looked through once.
  if (!clips_.allMade() && scenesPrepared_.insert(scene.name()).second) clips_.prepare(textsInFields(scene));
}

AudioSystem* AudioSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<AudioSystem>() : nullptr;
}

double AudioSystem::now() const { return engine_.time().unscaledTime; }

std::shared_ptr<const AudioClip> AudioSystem::clipNamed(const std::string& name) {
  auto clip = clips_.find(name);
  if (!clip && unknownReported_.insert(name).second) Log::write("Audio clip '" + name + "' is unknown");
  return clip;
}

void AudioSystem::record(const std::string& object, const std::string& clip, const char* event, std::uint64_t delay,
                         bool atPoint, const Vec3& position) {
  if (events_.size() >= kRecordLimit) events_.erase(events_.begin(), events_.begin() + kRecordLimit / 2);
  AudioEvent e;
  e.time = engine_.time().time;
  e.frame = engine_.time().frame;
  e.object = object;
  e.clip = clip;
  e.event = event;
  e.delaySamples = delay;
  e.atPoint = atPoint;
  e.position = position;
  events_.push_back(std::move(e));
}

std::vector<AudioEvent> AudioSystem::takeEvents() {
  std::vector<AudioEvent> out;
  out.swap(events_);
  return out;
}

void AudioSystem::play(AudioSource& source, std::uint64_t delaySamples) {
  // A restart silences the old voice in the same mixed block the new one begins in.
  if (auto it = playing_.find(&source); it != playing_.end()) {
    mixer_.stop(it->second.mixerVoice);
    playing_.erase(it);
  }
  auto clip = clipNamed(source.clip);
  Voice v;
  v.source = Handle<AudioSource>(&source);
  v.object = source.gameObject().path();
  v.clip = source.clip;
  v.mixerVoice = nextVoice_++;
  v.startsAt = now() + static_cast<double>(delaySamples) / AudioClip::kSampleRate;
  v.length = clip ? clip->seconds() : 0.0;
  v.loop = source.loop && v.length > 0.0;
  v.endsAt = v.loop ? kForever : v.startsAt + v.length;
  v.volume = source.volume;
  source.voice = static_cast<std::int64_t>(v.mixerVoice);
  if (clip) {
    const bool music = source.music || clip->music;
    mixer_.start(v.mixerVoice, clip, delaySamples, source.volume, v.loop, music ? Mixer::Bus::Music : Mixer::Bus::Effects);
  }
  record(v.object, v.clip, "start", delaySamples);
  playing_[&source] = std::move(v);
}

void AudioSystem::finish(const AudioSource* key, const char* event) {
  auto it = playing_.find(key);
  if (it == playing_.end()) return;
  // A clip that played out leaves the mixer by itself; stopping it here could cut its last
  // samples when the device runs a block behind the game.
  if (std::string_view(event) == "stop") mixer_.stop(it->second.mixerVoice);
  record(it->second.object, it->second.clip, event);
  if (AudioSource* s = it->second.source.get()) s->voice = -1;
  playing_.erase(it);
}

void AudioSystem::stop(AudioSource& source) {
  if (!isPlaying(source)) {
    // A clip that ended by itself may still wait for the end of the frame to be retired.
    if (playing_.count(&source)) finish(&source, "end");
    return;
  }
  finish(&source, "stop");
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
  auto it = playing_.find(&source);
  // The handle check guards against a new source at the address of one that went unnoticed.
  return it != playing_.end() && it->second.source.get() == &source && now() < it->second.endsAt;
}

void AudioSystem::sourceGone(AudioSource& source) { stop(source); }

void AudioSystem::playClipAtPoint(const std::string& name, const Vec3& position, float volume) {
  auto clip = clipNamed(name);
  Voice v;
  v.clip = name;
  v.mixerVoice = nextVoice_++;
  v.startsAt = now();
  v.length = clip ? clip->seconds() : 0.0;
  v.endsAt = v.startsAt + v.length;
  v.volume = volume;
  if (clip)
    mixer_.start(v.mixerVoice, clip, 0, volume, false, clip->music ? Mixer::Bus::Music : Mixer::Bus::Effects);
  record("", name, "start", 0, true, position);
  oneShots_.push_back(std::move(v));
}

void AudioSystem::animate(double) {
  const double t = now();
  std::vector<const AudioSource*> ended;
  for (auto& [key, v] : playing_) {
    AudioSource* s = v.source.get();
    if (!s) {
      ended.push_back(key);
      continue;
    }
    if (s->volume != v.volume) {
      v.volume = s->volume;
      mixer_.setVolume(v.mixerVoice, v.volume);
    }
    const bool loop = s->loop && v.length > 0.0;
    if (loop != v.loop) {
      v.loop = loop;
      mixer_.setLoop(v.mixerVoice, loop);
      if (loop) {
        v.endsAt = kForever;
      } else {
        // The pass under way is the last one.
        const double elapsed = t - v.startsAt;
        const double passes = elapsed < 0.0 ? 1.0 : std::floor(elapsed / v.length) + 1.0;
        v.endsAt = v.startsAt + passes * v.length;
      }
    }
    if (t >= v.endsAt) ended.push_back(key);
  }
  for (const AudioSource* key : ended) finish(key, "end");
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    if (t >= it->endsAt) {
      record("", it->clip, "end", 0, true);
      it = oneShots_.erase(it);
    } else {
      ++it;
    }
  }
  dropUnheardWhenNothingMixes(t);
}

void AudioSystem::dropUnheardWhenNothingMixes(double t) {
  const std::uint64_t mixed = mixer_.samplesMixed();
  if (mixed != lastMixed_) {
    lastMixed_ = mixed;
    mixingSeenAt_ = t;
    return;
  }
  if (t - mixingSeenAt_ < kNoDeviceAfter || mixer_.queued() == 0) return;
  std::vector<std::uint64_t> sounding;
  for (const auto& [key, v] : playing_) sounding.push_back(v.mixerVoice);
  for (const auto& v : oneShots_) sounding.push_back(v.mixerVoice);
  mixer_.dropUnheard([&](std::uint64_t voice) { return std::find(sounding.begin(), sounding.end(), voice) != sounding.end(); });
}

}  // namespace kb
