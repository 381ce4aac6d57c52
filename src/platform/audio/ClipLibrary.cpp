#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipSynth.h"

namespace kb {
namespace {

using Buf = std::vector<float>;

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A fist landing: a low thump gliding down under a short burst of dull noise.
Buf punch(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.22);
  ClipSynth::addSweep(b, 0.0, 0.22, 140.0, 45.0, 0.9f);
  s.addNoise(b, 0.0, 0.05, 0.8f, 2500.0);
  ClipSynth::envelope(b, 0.0, 0.22, 0.002, 0.05);
  ClipSynth::normalise(b, 0.55f);
  return b;
}

// A blow received: shorter and brighter than the punch.
Buf hit(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.16);
  ClipSynth::addSweep(b, 0.0, 0.16, 220.0, 80.0, 0.7f);
  s.addNoise(b, 0.0, 0.08, 0.9f, 4000.0);
  ClipSynth::envelope(b, 0.0, 0.16, 0.001, 0.035);
  ClipSynth::normalise(b, 0.45f);
  return b;
}

// A knockdown blow: the heaviest sound of the bout, louder than any other blow and unlike them: a
// crack, a deep boom under it and the body hitting the canvas a moment later.
Buf knockout(ClipSynth& s) {
  Buf b = ClipSynth::silence(1.3);
  ClipSynth::addSweep(b, 0.0, 1.3, 75.0, 24.0, 1.0f);
  ClipSynth::addSweep(b, 0.0, 0.35, 180.0, 60.0, 0.6f);
  s.addNoise(b, 0.0, 0.09, 1.0f, 6000.0);
  s.addNoise(b, 0.0, 0.25, 0.6f, 900.0);
  ClipSynth::envelope(b, 0.0, 1.3, 0.002, 0.35);
  Buf fall = ClipSynth::silence(0.4);
  ClipSynth::addSweep(fall, 0.0, 0.4, 95.0, 35.0, 0.9f);
  s.addNoise(fall, 0.0, 0.08, 0.7f, 1400.0);
  ClipSynth::envelope(fall, 0.0, 0.4, 0.002, 0.09);
  ClipSynth::mixInto(b, fall, 0.42, 0.7f);
  ClipSynth::normalise(b, 1.0f);
  return b;
}

// Where a blow lands, one sound per attack: a low glide (the body) under a burst of noise (the
// glove), heavier and darker from the jab to the kick.
Buf impact(ClipSynth& s, double seconds, double f0, double f1, double noiseSeconds, double cutoff, float peak) {
  Buf b = ClipSynth::silence(seconds);
  ClipSynth::addSweep(b, 0.0, seconds, f0, f1, 0.9f);
  s.addNoise(b, 0.0, noiseSeconds, 0.8f, cutoff);
  ClipSynth::envelope(b, 0.0, seconds, 0.001, seconds * 0.25);
  ClipSynth::normalise(b, peak);
  return b;
}
Buf impactJab(ClipSynth& s) { return impact(s, 0.10, 280.0, 130.0, 0.025, 6500.0, 0.34f); }
Buf impactCross(ClipSynth& s) { return impact(s, 0.15, 210.0, 75.0, 0.04, 5500.0, 0.42f); }
Buf impactHook(ClipSynth& s) {
  Buf b = impact(s, 0.18, 170.0, 58.0, 0.06, 3500.0, 0.46f);
  ClipSynth::addTone(b, 0.0, 0.012, 1400.0, 0.25f);  // the crack of a round blow
  return b;
}
Buf impactUppercut(ClipSynth& s) { return impact(s, 0.2, 150.0, 48.0, 0.05, 2800.0, 0.46f); }
Buf impactKick(ClipSynth& s) { return impact(s, 0.27, 115.0, 38.0, 0.09, 1500.0, 0.5f); }
Buf impactKnee(ClipSynth& s) { return impact(s, 0.24, 95.0, 34.0, 0.06, 1100.0, 0.5f); }

// The crowd on its feet at a knockdown: bands of noise that swell and die away over two seconds.
Buf crowdCheer(ClipSynth& s) {
  const double len = 2.6;
  Buf b = ClipSynth::silence(len);
  s.addNoise(b, 0.0, len, 1.0f, 700.0);
  s.addNoise(b, 0.0, len, 0.7f, 1600.0);
  s.addNoise(b, 0.0, len, 0.35f, 3800.0);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / ClipSynth::kRate;
    const double swell = t < 0.35 ? t / 0.35 : std::exp(-(t - 0.35) / 0.8);
    b[i] *= static_cast<float>(swell * (0.85 + 0.15 * std::sin(6.283185307 * 5.0 * t)));
  }
  ClipSynth::fade(b, 0.0, 0.05);
  ClipSynth::normalise(b, 0.6f);
  return b;
}

// An attack thrown through the air: noise that swells and fades, its colour rising then falling.
Buf swing(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.28);
  s.addNoise(b, 0.0, 0.28, 1.0f, 900.0);
  s.addNoise(b, 0.05, 0.15, 0.6f, 2600.0);
  ClipSynth::envelope(b, 0.0, 0.28, 0.1, 0.06);
  ClipSynth::normalise(b, 0.6f);
  return b;
}

// The ring bell: inharmonic partials with a long ring, struck twice.
Buf bell(ClipSynth&) {
  Buf strike = ClipSynth::silence(1.6);
  const double partials[] = {1.0, 2.76, 5.40, 8.93};
  const float gains[] = {1.0f, 0.5f, 0.25f, 0.12f};
  for (int i = 0; i < 4; ++i) ClipSynth::addTone(strike, 0.0, 1.6, 830.0 * partials[i], gains[i]);
  ClipSynth::envelope(strike, 0.0, 1.6, 0.002, 0.45);
  Buf b = ClipSynth::silence(2.0);
  ClipSynth::mixInto(b, strike, 0.0, 0.5f);
  ClipSynth::mixInto(b, strike, 0.35, 0.5f);
  ClipSynth::fade(b, 0.0, 0.05);
  ClipSynth::normalise(b, 0.8f);
  return b;
}

// The crowd: a bed of murmur (low noise) breathing slowly, made to loop without a seam.
Buf crowd(ClipSynth& s) {
  const double len = 4.0;
  Buf b = ClipSynth::silence(len);
  s.addNoise(b, 0.0, len, 1.0f, 600.0);
  s.addNoise(b, 0.0, len, 0.4f, 1800.0);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / ClipSynth::kRate;
    // Whole cycles over the clip's length, so the loop joins up.
    b[i] *= static_cast<float>(0.7 + 0.2 * std::sin(6.283185307 * t / len) + 0.1 * std::sin(6.283185307 * 3 * t / len));
  }
  ClipSynth::normalise(b, 0.4f);
  ClipSynth::fade(b, 0.01, 0.01);
  return b;
}

// The referee's ready call: two voiced syllables with vibrato, the second higher.
Buf ready(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.9);
  ClipSynth::addTone(b, 0.0, 0.3, 180.0, 0.6f, 2, 5.5, 0.02);
  ClipSynth::addTone(b, 0.0, 0.3, 720.0, 0.2f, 0, 5.5, 0.02);
  ClipSynth::envelope(b, 0.0, 0.3, 0.03, 0.12);
  Buf second = ClipSynth::silence(0.5);
  ClipSynth::addTone(second, 0.0, 0.5, 240.0, 0.6f, 2, 5.5, 0.03);
  ClipSynth::addTone(second, 0.0, 0.5, 960.0, 0.2f, 0, 5.5, 0.03);
  s.addNoise(second, 0.0, 0.04, 0.3f, 5000.0);
  ClipSynth::envelope(second, 0.0, 0.5, 0.02, 0.2);
  ClipSynth::mixInto(b, second, 0.35, 1.0f);
  ClipSynth::normalise(b, 0.7f);
  return b;
}

Buf arpeggio(const int* steps, int count, double each, int wave) {
  Buf b = ClipSynth::silence(each * count + 0.8);
  for (int i = 0; i < count; ++i) {
    Buf n = ClipSynth::silence(each + 0.8);
    ClipSynth::addTone(n, 0.0, each + 0.8, note(steps[i]), 0.5f, wave);
    ClipSynth::addTone(n, 0.0, each + 0.8, note(steps[i]) * 2.0, 0.15f);
    ClipSynth::envelope(n, 0.0, each + 0.8, 0.01, i == count - 1 ? 0.35 : 0.12);
    ClipSynth::mixInto(b, n, each * i, 1.0f);
  }
  ClipSynth::fade(b, 0.0, 0.1);
  ClipSynth::normalise(b, 0.7f);
  return b;
}

// Victory: a rising major arpeggio.
Buf win(ClipSynth&) {
  const int steps[] = {3, 7, 10, 15, 19};
  return arpeggio(steps, 5, 0.14, 3);
}

// Defeat: a falling minor line, slower.
Buf lose(ClipSynth&) {
  const int steps[] = {10, 6, 3, -2};
  return arpeggio(steps, 4, 0.3, 2);
}

// A menu tap: a very short bright tick.
Buf click(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.03);
  ClipSynth::addTone(b, 0.0, 0.03, 1800.0, 0.5f);
  s.addNoise(b, 0.0, 0.01, 0.5f, 8000.0);
  ClipSynth::envelope(b, 0.0, 0.03, 0.0005, 0.006);
  ClipSynth::normalise(b, 0.6f);
  return b;
}

// The buzzer: a harsh square wave with a slight beat.
Buf buzzer(ClipSynth&) {
  Buf b = ClipSynth::silence(0.7);
  ClipSynth::addTone(b, 0.0, 0.7, 196.0, 0.4f, 1);
  ClipSynth::addTone(b, 0.0, 0.7, 199.0, 0.3f, 2);
  ClipSynth::fade(b, 0.005, 0.05);
  ClipSynth::normalise(b, 0.6f);
  return b;
}

// A fighter's grunt: a short buzzy low voice falling in pitch.
Buf grunt(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.3);
  ClipSynth::addSweep(b, 0.0, 0.3, 150.0, 95.0, 0.5f);
  ClipSynth::addTone(b, 0.0, 0.3, 120.0, 0.4f, 2, 30.0, 0.05);
  s.addNoise(b, 0.0, 0.3, 0.15f, 1500.0);
  ClipSynth::envelope(b, 0.0, 0.3, 0.02, 0.09);
  ClipSynth::normalise(b, 0.6f);
  return b;
}

// Metal on metal for the barbell: two high partials, quick decay.
Buf clank(ClipSynth& s) {
  Buf b = ClipSynth::silence(0.5);
  ClipSynth::addTone(b, 0.0, 0.5, 1320.0, 0.5f);
  ClipSynth::addTone(b, 0.0, 0.5, 2090.0, 0.35f);
  ClipSynth::addTone(b, 0.0, 0.5, 3410.0, 0.2f);
  s.addNoise(b, 0.0, 0.02, 0.6f, 9000.0);
  ClipSynth::envelope(b, 0.0, 0.5, 0.001, 0.09);
  ClipSynth::normalise(b, 0.6f);
  return b;
}

// A combo landed in training: three quick rising blips.
Buf combo(ClipSynth&) {
  const int steps[] = {12, 16, 19};
  return arpeggio(steps, 3, 0.07, 1);
}

// A loop of bars: chords on a triangle pad, a bass note per beat, and optional drums.
Buf musicLoop(ClipSynth& s, double bpm, const int (*chords)[3], int bars, bool drums) {
  const double beat = 60.0 / bpm;
  const double len = beat * 4 * bars;
  Buf b = ClipSynth::silence(len);
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    Buf pad = ClipSynth::silence(4 * beat);
    for (int k = 0; k < 3; ++k) ClipSynth::addTone(pad, 0.0, 4 * beat, note(chords[bar][k]), 0.18f, 3);
    ClipSynth::fade(pad, 0.05, 0.08);
    ClipSynth::mixInto(b, pad, t0, 1.0f);
    for (int q = 0; q < 4; ++q) {
      Buf bass = ClipSynth::silence(beat);
      ClipSynth::addTone(bass, 0.0, beat, note(chords[bar][0] - 24), 0.4f, 2);
      ClipSynth::envelope(bass, 0.0, beat, 0.005, beat * 0.4);
      ClipSynth::mixInto(b, bass, t0 + q * beat, 1.0f);
      if (drums) {
        Buf kick = ClipSynth::silence(0.2);
        ClipSynth::addSweep(kick, 0.0, 0.2, 120.0, 40.0, 0.8f);
        ClipSynth::envelope(kick, 0.0, 0.2, 0.001, 0.05);
        ClipSynth::mixInto(b, kick, t0 + q * beat, 1.0f);
        Buf hat = ClipSynth::silence(0.05);
        s.addNoise(hat, 0.0, 0.05, 0.4f, 9000.0);
        ClipSynth::envelope(hat, 0.0, 0.05, 0.001, 0.01);
        ClipSynth::mixInto(b, hat, t0 + q * beat + beat / 2, 1.0f);
      }
    }
  }
  ClipSynth::normalise(b, 0.5f);
  return b;
}

Buf menuMusic(ClipSynth& s) {
  static const int chords[4][3] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};
  return musicLoop(s, 96.0, chords, 4, false);
}

Buf boutMusic(ClipSynth& s) {
  static const int chords[4][3] = {{0, 3, 7}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
  return musicLoop(s, 132.0, chords, 4, true);
}

struct Recipe {
  const char* name;
  Buf (*make)(ClipSynth&);
  bool music;
};

const Recipe kRecipes[] = {
    {"punch", punch, false},   {"hit", hit, false},       {"knockout", knockout, false},
    {"swing", swing, false},   {"bell", bell, false},     {"crowd", crowd, false},
    {"ready", ready, false},   {"win", win, false},       {"lose", lose, false},
    {"click", click, false},   {"buzzer", buzzer, false}, {"grunt", grunt, false},
    {"clank", clank, false},   {"combo", combo, false},   {"menuMusic", menuMusic, true},
    {"boutMusic", boutMusic, true},
    {"impactJab", impactJab, false},   {"impactCross", impactCross, false},
    {"impactHook", impactHook, false}, {"impactUppercut", impactUppercut, false},
    {"impactKick", impactKick, false}, {"impactKnee", impactKnee, false},
    {"crowdCheer", crowdCheer, false},
};

AudioClip make(std::size_t recipe, std::uint32_t seed) {
  // Each recipe draws from its own stream, so clips do not depend on which were made before.
  ClipSynth synth(seed * 2654435761u + static_cast<std::uint32_t>(recipe) * 40503u + 1u);
  return AudioClip(kRecipes[recipe].name, kRecipes[recipe].make(synth), kRecipes[recipe].music);
}

}  // namespace

ClipLibrary ClipLibrary::synthesise(std::uint32_t seed) {
  ClipLibrary lib = recipes(seed);
  lib.prepareAll();
  return lib;
}

ClipLibrary ClipLibrary::recipes(std::uint32_t seed) {
  ClipLibrary lib;
  lib.seed_ = seed;
  lib.lazy_ = true;
  return lib;
}

const ClipLibrary& ClipLibrary::standard() {
  static const ClipLibrary lib = synthesise(kDefaultSeed);
  return lib;
}

ClipLibrary::ClipLibrary(const ClipLibrary& other) { *this = other; }

ClipLibrary& ClipLibrary::operator=(const ClipLibrary& other) {
  if (this == &other) return *this;
  finishBackground();
  std::unique_lock<std::mutex> hold;
  if (other.background_) hold = std::unique_lock<std::mutex>(other.background_->lock);
  clips_ = other.clips_;
  seed_ = other.seed_;
  lazy_ = other.lazy_;
  return *this;
}

ClipLibrary::ClipLibrary(ClipLibrary&& other) noexcept { *this = std::move(other); }

ClipLibrary& ClipLibrary::operator=(ClipLibrary&& other) noexcept {
  if (this == &other) return *this;
  finishBackground();
  other.finishBackground();
  clips_ = std::move(other.clips_);
  seed_ = other.seed_;
  lazy_ = other.lazy_;
  return *this;
}

ClipLibrary::~ClipLibrary() { finishBackground(); }

void ClipLibrary::finishBackground() {
  if (!background_) return;
  if (background_->worker.joinable()) background_->worker.join();
  background_.reset();
}

void ClipLibrary::prepareAll() {
  for (const auto& r : kRecipes) find(r.name);
}

void ClipLibrary::prepare(const std::vector<std::string>& names) {
  for (const auto& n : names)
    for (const auto& r : kRecipes)
      if (n == r.name) find(n);
}

bool ClipLibrary::made(const std::string& name) const {
  std::unique_lock<std::mutex> hold;
  if (background_) hold = std::unique_lock<std::mutex>(background_->lock);
  return clips_.count(name) > 0;
}

bool ClipLibrary::allMade() const {
  if (!lazy_) return true;
  std::unique_lock<std::mutex> hold;
  if (background_) hold = std::unique_lock<std::mutex>(background_->lock);
  for (const auto& r : kRecipes)
    if (!clips_.count(r.name)) return false;
  return true;
}

void ClipLibrary::prepareAllInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return;  // no threads: each scene's clips are made while it loads
#else
  if (!lazy_ || background_) return;
  background_ = std::make_unique<Background>();
  Background& bg = *background_;
  bg.worker = std::thread([this, &bg] {
    for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
      {
        std::lock_guard<std::mutex> hold(bg.lock);
        if (clips_.count(kRecipes[i].name)) continue;
      }
      auto clip = std::make_shared<const AudioClip>(make(i, seed_));
      std::lock_guard<std::mutex> hold(bg.lock);
      clips_.emplace(kRecipes[i].name, std::move(clip));
      bg.made.notify_all();
    }
    std::lock_guard<std::mutex> hold(bg.lock);
    bg.done = true;
    bg.made.notify_all();
  });
#endif
}

std::shared_ptr<const AudioClip> ClipLibrary::find(const std::string& name) const {
  if (!background_) return findLocked(name);
  std::unique_lock<std::mutex> hold(background_->lock);
  // The clip is the worker's to make while it runs: wait for it rather than make it twice.
  background_->made.wait(hold, [&] { return background_->done || clips_.count(name) > 0; });
  return findLocked(name);
}

std::shared_ptr<const AudioClip> ClipLibrary::findLocked(const std::string& name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (!lazy_) return nullptr;
  for (std::size_t i = 0; i < std::size(kRecipes); ++i)
    if (name == kRecipes[i].name) {
      auto clip = std::make_shared<const AudioClip>(make(i, seed_));
      clips_[name] = clip;
      return clip;
    }
  return nullptr;
}

void ClipLibrary::add(AudioClip clip) {
  std::unique_lock<std::mutex> hold;
  if (background_) hold = std::unique_lock<std::mutex>(background_->lock);
  std::string n = clip.name;
  clips_[n] = std::make_shared<const AudioClip>(std::move(clip));
}

std::vector<std::string> ClipLibrary::names() const {
  std::unique_lock<std::mutex> hold;
  if (background_) hold = std::unique_lock<std::mutex>(background_->lock);
  std::vector<std::string> out;
  for (const auto& [n, c] : clips_) out.push_back(n);
  if (lazy_)
    for (const auto& r : kRecipes)
      if (!clips_.count(r.name)) out.push_back(r.name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kb
