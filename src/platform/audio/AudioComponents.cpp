// Audio sources before an audio system is installed: they remember whether they play.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace kb {

void AudioSource::play(std::uint64_t /*delaySamples*/) {
  playing_ = true;
  if (Engine* e = Engine::currentOrNull()) startedAt_ = e->time().time;
}
void AudioSource::stop() { playing_ = false; }
bool AudioSource::isPlaying() const { return playing_; }
void AudioSource::playClipAtPoint(const std::string&, const Vec3&, float) {}
void AudioSource::activeChanged(bool nowActive) {
  if (nowActive && playOnAwake) play();
  if (!nowActive) stop();
}
void AudioSource::detached() { playing_ = false; }

}  // namespace kb
