// Audio sources hand their plays to the audio system when one is installed; without one they
// remember whether they play, so game code behaves the same in tests that run no audio.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace kb {

void AudioSource::play(std::uint64_t delaySamples) {
  // A hidden source stays silent: hiding is how a scene mutes a sound for good.
  if (!activeInHierarchy()) return;
  if (Engine* e = Engine::currentOrNull()) startedAt_ = e->time().time;
  if (AudioSystem* a = AudioSystem::current()) {
    a->play(*this, delaySamples);
    return;
  }
  playing_ = true;
}

void AudioSource::stop() {
  if (AudioSystem* a = AudioSystem::current()) {
    a->stop(*this);
    return;
  }
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (AudioSystem* a = AudioSystem::current()) return a->isPlaying(*this);
  return playing_;
}

void AudioSource::playClipAtPoint(const std::string& clip, const Vec3& position, float volume) {
  if (AudioSystem* a = AudioSystem::current()) a->playClipAtPoint(clip, position, volume);
}

void AudioSource::attached() {
  if (playOnAwake && activeInHierarchy() && !awakePlayed_) {
    awakePlayed_ = true;
    play();
  }
}

void AudioSource::activeChanged(bool nowActive) {
  if (nowActive && playOnAwake && !awakePlayed_) {
    awakePlayed_ = true;
    play();
  }
  if (!nowActive) {
    awakePlayed_ = false;
    stop();
  }
}

void AudioSource::detached() {
  if (AudioSystem* a = AudioSystem::current()) a->sourceGone(*this);
  playing_ = false;
}

}  // namespace kb
