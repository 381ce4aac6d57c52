// What a headless run keeps for readers that may never come: the audio record and the development
// log keep a bounded tail, newest last; the mixer's commands, with no device taking them, stay few
// while the sounds still playing keep theirs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

TEST(RecordBounds, TheUndrainedAudioRecordKeepsTheNewestTail) {
  registerAudioTypes();
  test::TestEngine t;
  installAudioSystem(t.engine());
  AudioSystem* audio = t.engine().system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  AudioSource* src = t.newScene("Ring").createObject("Bell")->addComponent<AudioSource>();
  src->clip = "bell";
  t.step();
  std::size_t most = 0;
  for (int frame = 0; frame < 20000; ++frame) {  // a start every frame and its restart's stop
    src->play(0);
    t.step();
    most = std::max(most, audio->events().size());
  }
  EXPECT_LE(most, 2048u) << "the record stays within its bound";
  ASSERT_GE(audio->events().size(), 1000u) << "and still keeps a useful tail";
  EXPECT_EQ(audio->events().back().frame, t.engine().time().frame - 1) << "the newest entry is the last play";

  const auto taken = audio->takeEvents();
  EXPECT_FALSE(taken.empty());
  EXPECT_TRUE(audio->events().empty()) << "a take drains it";
}

TEST(RecordBounds, WithNothingMixingTheMixerQueueStaysSmallAndTheLiveSoundsStay) {
  registerAudioTypes();
  test::TestEngine t;
  AudioClip loop("murmur", std::vector<float>(4410, 0.25f));  // 0.1 s of a steady level, looped
  AudioClip tick("tick", std::vector<float>(441, 0.5f));        // 10 ms
  ClipLibrary lib;
  lib.add(loop);
  lib.add(tick);
  auto sys = std::make_unique<AudioSystem>(t.engine(), lib);
  AudioSystem* audio = sys.get();
  t.engine().addSystem(std::move(sys));
  Scene& s = t.newScene("Ring");
  AudioSource* crowd = s.createObject("Crowd")->addComponent<AudioSource>();
  crowd->clip = "murmur";
  crowd->loop = true;
  AudioSource* fist = s.createObject("Fist")->addComponent<AudioSource>();
  fist->clip = "tick";
  crowd->play(0);
  t.step();
  std::size_t most = 0;
  for (int frame = 0; frame < 20000; ++frame) {  // a blow every frame, and a sound at a point now and then
    fist->play(0);
    if (frame % 7 == 0) AudioSource::playClipAtPoint("tick", Vec3(0.0f), 1.0f);
    t.step();
    most = std::max(most, audio->mixer().queued());
  }
  EXPECT_LE(most, 64u) << "the waiting commands do not pile up (half a second of them at most)";

  // A device that starts now hears the crowd and the blow of this frame, not an hour of blows at once.
  fist->play(0);
  std::vector<float> out(64);
  audio->mix(out.data(), 64);
  EXPECT_EQ(audio->mixer().activeVoices(), 2);
  EXPECT_FLOAT_EQ(out[0], (AudioClip::stored(0.25f) + AudioClip::stored(0.5f)) * Mixer::kHeadroom);
}

TEST(RecordBounds, TheLogKeepsItsNewestLinesAndCountsEveryOne) {
  Log::clear();
  const std::size_t mark = Log::written();
  for (int i = 0; i < 100000; ++i) Log::write("line " + std::to_string(i));
  EXPECT_EQ(Log::written() - mark, 100000u);
  EXPECT_LE(Log::lines().size(), 8192u);
  EXPECT_GE(Log::lines().size(), 4096u);
  ASSERT_FALSE(Log::lines().empty());
  EXPECT_EQ(Log::lines().back(), "line 99999");
  const auto tail = Log::since(Log::written() - 3);
  EXPECT_EQ(tail, (std::vector<std::string>{"line 99997", "line 99998", "line 99999"}));
  EXPECT_EQ(Log::since(mark).size(), Log::lines().size()) << "lines dropped long ago are not made up";
}

}  // namespace
}  // namespace kb
