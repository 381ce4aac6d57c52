/*
 * Turns calls from the game side into Command records in queue_; mix() swaps that queue out,
 * applies it to voices_, adds the voices' clips into the block and runs the limiter over the sum.
 * Finished voices are removed only after their last samples were added. Volumes are clamped before
 * they are queued or stored, so the mixing loop multiplies by them unchecked.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <unordered_set>

namespace kb {
namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Mixer::Mixer() {
  voices_.reserve(64);
  working_.reserve(64);
}

void Mixer::send(Command c) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back(std::move(c));
}

std::size_t Mixer::queued() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return queue_.size();
}

void Mixer::dropUnheard(const std::function<bool(std::uint64_t)>& sounding) {
  // The mutex is held while `sounding` runs, so the callback must not call back into anything that
  // locks the queue, such as send() or queued().
  std::lock_guard<std::mutex> lock(queueMutex_);
  std::unordered_set<std::uint64_t> unheard;
  for (const auto& c : queue_)
    if (c.kind == Command::Start && !sounding(c.voice)) unheard.insert(c.voice);
  if (unheard.empty()) return;
  // StopAll is kept by its kind because its voice field is just the default 0, which could match
  // an unheard voice with that id.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Command& c) { return c.kind != Command::StopAll && unheard.count(c.voice); }),
               queue_.end());
}

void Mixer::start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, std::uint64_t delaySamples, float volume,
                  bool loop, Bus bus) {
  Command c;
  c.kind = Command::Start;
  c.voice = voice;
  c.clip = std::move(clip);
  c.delay = delaySamples;
  c.volume = clamp01(volume);
  c.loop = loop;
  c.bus = bus;
  send(std::move(c));
}

void Mixer::stop(std::uint64_t voice) {
  Command c;
  c.kind = Command::Stop;
  c.voice = voice;
  send(std::move(c));
}

void Mixer::setVolume(std::uint64_t voice, float volume) {
  Command c;
  c.kind = Command::Volume;
  c.voice = voice;
  c.volume = clamp01(volume);
  send(std::move(c));
}

void Mixer::setLoop(std::uint64_t voice, bool loop) {
  Command c;
  c.kind = Command::Loop;
  c.voice = voice;
  c.loop = loop;
  send(std::move(c));
}

void Mixer::stopAll() {
  Command c;
  c.kind = Command::StopAll;
  send(std::move(c));
}

void Mixer::setMasterVolume(float v) { master_.store(clamp01(v)); }
void Mixer::setBusVolume(Bus bus, float v) { (bus == Bus::Music ? music_ : effects_).store(clamp01(v)); }

// The pointer is into voices_, so it is good only until a voice is added or removed.
Mixer::Voice* Mixer::find(std::uint64_t id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void Mixer::apply(Command& c) {
  switch (c.kind) {
    case Command::Start: {
      // A start without a clip is ignored, even if the voice is sounding. mix() relies on this: it
      // dereferences each voice's clip without a check.
      if (!c.clip) return;
      Voice fresh{c.voice, std::move(c.clip), c.delay, 0, c.volume, c.loop, c.bus};
      // Replacing in place keeps ids unique in voices_, which find() needs since it returns the
      // first match.
      if (Voice* v = find(c.voice))
        *v = std::move(fresh);
      else
        voices_.push_back(std::move(fresh));
      return;
    }
    case Command::Stop:
      voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == c.voice; }),
                    voices_.end());
      return;
    case Command::Volume:
      if (Voice* v = find(c.voice)) v->volume = c.volume;
      return;
    case Command::Loop:
      if (Voice* v = find(c.voice)) v->loop = c.loop;
      return;
    case Command::StopAll:
      voices_.clear();
      return;
  }
}

void Mixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    working_.swap(queue_);
  }
  for (auto& c : working_) apply(c);
  // working_ must be empty before the next swap, or the commands just applied would land back in
  // queue_ and run again.
  working_.clear();

  std::fill(out, out + frames, 0.0f);
  const float master = master_.load();
  // With headroom, one full-scale voice peaks at 0.6, under the limiter's 0.89; two peaking
  // together reach 1.2 and are turned down.
  const float musicGain = music_.load() * master * kHeadroom;
  const float effectsGain = effects_.load() * master * kHeadroom;
  const std::size_t n = static_cast<std::size_t>(frames);
  for (auto& v : voices_) {
    // The clip's 16-bit steps are scaled to -1..1 within the voice's gain.
    const float g = v.volume * (v.bus == Bus::Music ? musicGain : effectsGain) * AudioClip::kStep;
    const std::vector<std::int16_t>& s = v.clip->pcm;
    std::size_t i = 0;
    if (v.delay > 0) {
      // A delay of 700 in blocks of 512 uses up 512 here and leaves 188, so the clip begins at
      // index 188 of the next block.
      const std::size_t wait = static_cast<std::size_t>(std::min<std::uint64_t>(v.delay, n));
      v.delay -= wait;
      i = wait;
    }
    // The check for an empty clip also ends what would be an endless loop: a looping voice with no
    // samples would reset its position and never advance i.
    while (i < n && !s.empty()) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      // Copies up to the end of the block or of the clip, whichever comes first. A looping clip of
      // 200 samples fills a block of 512 in runs of 200, 200 and 112.
      const std::size_t run = std::min(n - i, s.size() - v.position);
      const std::int16_t* src = s.data() + v.position;
      for (std::size_t k = 0; k < run; ++k) out[i + k] += static_cast<float>(src[k]) * g;
      i += run;
      v.position += run;
    }
  }
  // A voice is done once its clip has played out (a looping one never is).
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) {
                                 return v.delay == 0 && (v.clip->pcm.empty() ||
                                                         (!v.loop && v.position >= v.clip->pcm.size()));
                               }),
                voices_.end());
  limiter_.process(out, frames);
  mixed_.fetch_add(n);
  active_.store(static_cast<int>(voices_.size()));
}

void Mixer::mixInt16(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  if (scratch_.size() < static_cast<std::size_t>(frames)) scratch_.resize(static_cast<std::size_t>(frames));
  mix(scratch_.data(), frames);
  // The limiter keeps samples within 0.89, so the largest result is about 29162 and fits in 16
  // bits.
  for (int i = 0; i < frames; ++i) out[i] = static_cast<std::int16_t>(scratch_[static_cast<std::size_t>(i)] * 32767.0f);
}

}  // namespace kb
