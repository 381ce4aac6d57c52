// Audio sources on the mixer: sample-accurate delayed starts, restarts, stops, the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/SceneBuilder.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

// A clip whose every sample is distinct and non-zero, so the mixer output shows which sample of
// the clip sounds where.
// The mix takes every voice down by the master's headroom.
constexpr float kH = Mixer::kHeadroom;

// The ramp's k-th sample (from 0) as the clip keeps it.
float at(int k) { return AudioClip::stored(0.001f * static_cast<float>(k + 1)); }

// Sample i holds 0.001 * (i + 1), so a clip of 600 runs from 0.001 to 0.600. Counting from one
// keeps the first sample from being zero, which firstSound() would take for silence. Tests compare
// with at(), which applies the same conversion as the clip.
AudioClip ramp(const std::string& name, std::size_t length, bool music = false) {
  std::vector<float> samples;
  for (std::size_t i = 0; i < length; ++i) samples.push_back(0.001f * static_cast<float>(i + 1));
  return AudioClip(name, samples, music);
}

// Gives each test an engine with an AudioSystem, a library of three clips and one source set to
// "ramp". Time moves in two separate ways: mix() pulls frames and advances the position within the
// voices, while t.step() and t.run() advance the game's clock, by which isPlaying() and the "end"
// events are settled. Tests that only run the engine therefore see clips end without mixing a
// single frame.
class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAudioTypes();
    ClipLibrary lib;
    lib.add(ramp("ramp", 600));
    lib.add(ramp("tune", 600, true));
    lib.add(ramp("short", AudioClip::kSampleRate / 10));  // 0.1 s
    auto sys = std::make_unique<AudioSystem>(t.engine(), lib);
    // The engine takes ownership on the next line, so the plain pointer is kept first; it is good
    // for as long as the engine holds the system.
    audio = sys.get();
    t.engine().addSystem(std::move(sys));
    Scene& s = t.newScene("Ring");
    obj = s.createObject("Speaker");
    src = obj->addComponent<AudioSource>();
    src->clip = "ramp";
  }
  std::vector<float> mix(int frames) {
    // Filled with 99 so that a frame the mixer fails to write, or only adds to, stands out.
    std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);
    audio->mix(out.data(), frames);
    return out;
  }
  // Index of the first frame that is not exactly zero, or -1 if the whole block is silent.
  static int firstSound(const std::vector<float>& out) {
    for (std::size_t i = 0; i < out.size(); ++i)
      if (out[i] != 0.0f) return static_cast<int>(i);
    return -1;
  }

  test::TestEngine t;
  AudioSystem* audio = nullptr;
  GameObject* obj = nullptr;
  AudioSource* src = nullptr;
};

TEST_F(AudioSystemTest, DelayedPlayStartsExactlyThatManySamplesLate) {
  // Delays inside one block, at its last sample, and spanning several blocks of 128.
  for (std::uint64_t delay : {0ull, 1ull, 2ull, 5ull, 127ull, 128ull, 300ull}) {
    SCOPED_TRACE(delay);
    // From the second round on, this may restart a source that the game's clock still counts as
    // playing, since no step is run in between.
    src->play(delay);
    std::vector<float> out;
    // Eight blocks make 1024 frames, enough for the longest case: 300 of delay plus 600 of clip
    // end at index 900, which is still read below.
    for (int block = 0; block < 8; ++block) {
      auto b = mix(128);
      out.insert(out.end(), b.begin(), b.end());
    }
    ASSERT_EQ(firstSound(out), static_cast<int>(delay));
    for (int k = 0; k < 600; ++k) ASSERT_FLOAT_EQ(out[delay + k], kH * at(k)) << "clip sample " << k;
    EXPECT_EQ(out[delay + 600], 0.0f);  // and nothing after the clip
  }
}

TEST_F(AudioSystemTest, PlayWhilePlayingRestartsFromTheBeginning) {
  src->play();
  auto first = mix(100);
  EXPECT_FLOAT_EQ(first[99], kH * at(99));
  src->play();
  auto second = mix(100);
  EXPECT_FLOAT_EQ(second[0], kH * at(0));  // the clip's first sample again, and only one voice
  EXPECT_FLOAT_EQ(second[99], kH * at(99));
  EXPECT_TRUE(src->isPlaying());
  // A restart is recorded as a second "start", with no "stop" for the pass it cuts off.
  auto ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].event, "start");
  EXPECT_EQ(ev[1].event, "start");
  EXPECT_EQ(ev[1].object, "Speaker");
  EXPECT_EQ(ev[1].clip, "ramp");
}

TEST_F(AudioSystemTest, StopSilencesAPlayingSourceAndDoesNothingOtherwise) {
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(audio->events().empty());

  src->play();
  mix(10);
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  // Only 10 of the clip's 600 samples had been mixed, so the silence comes from the stop and not
  // from the clip running out.
  EXPECT_EQ(firstSound(mix(100)), -1);
  src->stop();  // a second stop records nothing more
  auto ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].event, "stop");
}

TEST_F(AudioSystemTest, IsPlayingUntilTheClipEndsUnlessLooping) {
  src->clip = "short";
  t.step();
  src->play();
  t.run(0.05);
  EXPECT_TRUE(src->isPlaying());
  // 0.05 and 0.07 make 0.12 s, just past the clip's 0.1 s.
  t.run(0.07);
  EXPECT_FALSE(src->isPlaying());
  auto ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].event, "end");
  // The end is noticed on an engine step, so it may be recorded up to one frame of 1/60 s away
  // from the clip's true length.
  EXPECT_NEAR(ev[1].time - ev[0].time, 0.1, 1.0 / 60.0 + 1e-9);

  src->loop = true;
  src->play();
  t.run(1.0);
  EXPECT_TRUE(src->isPlaying());
  src->loop = false;  // the pass under way is the last
  // A pass lasts 0.1 s, so 0.12 s is enough to finish it wherever it stood when looping was turned
  // off.
  t.run(0.12);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSystemTest, DelayCountsAsPlayingAndTheStartIsRecordedWithIt) {
  src->clip = "short";
  src->play(44100);  // one second of waiting, then 0.1 s of sound
  t.run(0.9);
  EXPECT_TRUE(src->isPlaying());
  // 1.15 s in all, past the 1.1 s of waiting and sound together.
  t.run(0.25);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(audio->events().front().delaySamples, 44100u);
}

TEST_F(AudioSystemTest, VoicesSumWithTheirVolumesAndBuses) {
  GameObject* other = t.scene().createObject("Music");
  auto* music = other->addComponent<AudioSource>();
  music->clip = "tune";  // a music clip: the music bus
  music->volume = 0.5f;
  src->volume = 1.0f;
  src->loop = music->loop = true;  // still sounding after a frame
  audio->setMusicVolume(0.5f);
  audio->setMasterVolume(0.8f);
  src->play();
  music->play(10);
  auto out = mix(20);
  // The music is delayed by 10 frames, so only the first source sounds here, and the music bus
  // must not touch it: master volume alone applies.
  EXPECT_FLOAT_EQ(out[5], kH * at(5) * 0.8f);
  // At frame 15 the music is at its own sample 15 - 10 = 5. Its volume, its bus and the master
  // multiply to 0.5 * 0.5 * 0.8 = 0.2.
  EXPECT_FLOAT_EQ(out[15], kH * (at(15) * 0.8f + at(5) * 0.5f * 0.5f * 0.8f));

  src->volume = 0.0f;  // reaches the mixer in the next animation phase
  t.step();
  out = mix(1);
  // The step mixed no frames, so this is frame 20 and the music is at sample 10. The first source
  // adds nothing any more.
  EXPECT_FLOAT_EQ(out[0], kH * at(10) * 0.5f * 0.5f * 0.8f);
}

TEST_F(AudioSystemTest, HidingOrDestroyingTheObjectStopsItsSound) {
  src->clip = "short";
  src->play();
  obj->setActive(false);
  EXPECT_FALSE(src->isPlaying());
  src->play();  // hidden: stays silent
  EXPECT_FALSE(src->isPlaying());
  obj->setActive(true);
  src->play();
  kb::destroy(obj);
  // From here on only the audio system is asked; obj and src belong to the destroyed object and
  // must not be used again.
  t.step();
  EXPECT_EQ(firstSound(mix(50)), -1);
  auto ev = audio->takeEvents();
  // Start, stop by hiding, start, stop by destroying. The play() on the hidden object leaves no
  // record.
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[1].event, "stop");
  EXPECT_EQ(ev[3].event, "stop");
}

TEST_F(AudioSystemTest, PlayOnAwakeStartsOncePerShowing) {
  GameObject* copy = t.scene().createObject("Crowd");
  // Hidden before the source is added, so that it cannot awake before its clip and playOnAwake are
  // set.
  copy->setActive(false);
  auto* a = copy->addComponent<AudioSource>();
  a->clip = "ramp";
  a->playOnAwake = true;
  copy->setActive(true);
  EXPECT_TRUE(a->isPlaying());
  GameObject* dup = t.engine().instantiate(*copy);  // the copy starts its own sound once
  ASSERT_NE(dup, nullptr);
  int starts = 0;
  for (const auto& e : audio->events()) starts += e.event == "start";
  // One start for showing the original and one for its copy; more would mean that a source had
  // started twice.
  EXPECT_EQ(starts, 2);
}

TEST_F(AudioSystemTest, ClipAtAPointPlaysOnceAndUnknownClipsAreSilent) {
  AudioSource::playClipAtPoint("short", Vec3(1, 2, 3), 1.0f);
  // Mixes all 4410 frames of the clip, yet its "end" is recorded only once the game's clock has
  // run past 0.1 s, below.
  EXPECT_FLOAT_EQ(mix(4410)[0], kH * at(0));
  t.run(0.2);
  auto ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_TRUE(ev[0].atPoint);
  EXPECT_EQ(ev[0].position, Vec3(1, 2, 3));
  EXPECT_EQ(ev[1].event, "end");

  src->clip = "no such clip";
  src->play();
  // A clip name the library does not have must not leave the source claiming to play.
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(firstSound(mix(50)), -1);
}

TEST_F(AudioSystemTest, TheDeviceThreadMixesWhileTheGamePlaysAndStops) {
  // The frontend's device pulls blocks on its own thread while the game keeps playing; every
  // block must stay in range and the last stop must leave silence.
  std::atomic<bool> done{false};
  std::atomic<bool> outOfRange{false};
  std::thread device([&] {
    std::vector<float> block(256);
    while (!done.load()) {
      audio->mix(block.data(), 256);
      // The test is written as a negation so that NaN, which fails both comparisons, is counted as
      // out of range too.
      for (float s : block)
        if (!(s >= -1.0f && s <= 1.0f)) outOfRange = true;
    }
  });
  src->loop = true;
  // Mixes delays of 0 to 6 samples, a stop on every third round and volumes from 0 to 0.9, with 40
  // engine steps in between, so that the game's side keeps changing voices while the device thread
  // reads them.
  for (int i = 0; i < 2000; ++i) {
    src->play(static_cast<std::uint64_t>(i % 7));
    if (i % 3 == 0) src->stop();
    src->volume = static_cast<float>(i % 10) / 10.0f;
    if (i % 50 == 0) t.step();
  }
  src->stop();
  done = true;
  // Joining first means that the checks below run with no other thread mixing.
  device.join();
  EXPECT_FALSE(outOfRange.load());
  EXPECT_EQ(firstSound(mix(512)), -1);
  EXPECT_EQ(audio->mixer().activeVoices(), 0);
}

TEST(InstalledAudio, PlaysTheSynthesisedClipsByRole) {
  registerAudioTypes();
  test::TestEngine t;
  installAudioSystem(t.engine());
  auto* audio = t.engine().system<AudioSystem>();
  // The pointer is used from here on, so a missing system has to end the test.
  ASSERT_NE(audio, nullptr);
  auto* bell = t.newScene("Match1").createObject("Ring")->addComponent<AudioSource>();
  bell->clip = "bell";
  bell->play();
  std::vector<float> out(4096);
  audio->mix(out.data(), 4096);
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.05f);
  t.run(1.0);
  EXPECT_TRUE(bell->isPlaying());  // the bell rings for two seconds
  // 2.1 s of game time in all; the 4096 frames mixed above do not shorten it.
  t.run(1.1);
  EXPECT_FALSE(bell->isPlaying());
  auto ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].object, "Ring");
  EXPECT_EQ(ev[0].clip, "bell");
  // play() was called before the first step, when the game's clock still stood at zero.
  EXPECT_EQ(ev[0].time, 0.0);
  EXPECT_EQ(ev[1].event, "end");
  EXPECT_TRUE(audio->takeEvents().empty());  // taken: drained
}

TEST_F(AudioSystemTest, MusicThatPlaysOnAwakeStartsWithItsSceneAndStopsWithIt) {
  const Json doc = Json::parse(R"({ "objects": [
    { "name": "BgMusic1", "components": [
      { "type": "AudioSource", "clip": "tune", "loop": true, "playOnAwake": true, "volume": 0.5 } ] },
    { "name": "Hidden", "active": false, "components": [
      { "type": "AudioSource", "clip": "ramp", "playOnAwake": true } ] } ] })");
  std::vector<LoadError> errors;
  SceneBuilder b(t.engine().catalogue());
  auto scene = b.buildSceneFromJson("Match1", doc, "match1.json", errors);
  ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].text());
  t.engine().setScene(std::move(scene));
  auto ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 1u);  // the hidden one waits for its first showing
  EXPECT_EQ(ev[0].object, "BgMusic1");
  EXPECT_EQ(ev[0].event, "start");
  t.run(2.0);
  // "tune" has 600 samples, about 14 ms, so playing after two seconds proves that the scene's loop
  // setting was taken over.
  EXPECT_TRUE(t.scene().findByPath("BgMusic1")->getComponent<AudioSource>()->isPlaying());
  // Replacing the scene must stop its looping music, which would otherwise sound on with no object
  // to stop it.
  t.engine().newScene("MainMenu");
  ev = audio->takeEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].event, "stop");
  EXPECT_EQ(audio->playingCount(), 0u);
}

// No audio system is installed here, so nothing follows the clip's length and the source keeps
// only its own playing state, which stop() clears.
TEST(AudioSourceWithoutSystem, RemembersPlayingUntilStopped) {
  registerAudioTypes();
  test::TestEngine t;
  auto* a = t.newScene().createObject("S")->addComponent<AudioSource>();
  a->clip = "bell";
  a->play(3);
  t.run(5.0);
  EXPECT_TRUE(a->isPlaying());
  a->stop();
  EXPECT_FALSE(a->isPlaying());
}

}  // namespace
}  // namespace kb
