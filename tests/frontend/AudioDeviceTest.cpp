// The sound card side: the device pulls the mixer, and with no usable driver the game goes on
// silently on SDL's dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/AudioDevice.h"
#include "platform/app/Settings.h"
#include "platform/audio/Mixer.h"

namespace kb {
namespace {

// Waits in steps of 20 ms, about two seconds at most, because the samples are counted while the
// test merely sleeps. Running out of time is not reported here, so each caller checks the count
// itself.
void waitForSamples(const Mixer& m, std::uint64_t atLeast) {
  for (int i = 0; i < 100 && m.samplesMixed() < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(AudioDevice, PullsTheMixerOnTheDummyDriver) {
  // The last argument overwrites a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Mixer mixer;
  {
    // The inner block destroys the device before SDL_Quit and before the mixer it refers to.
    AudioDevice device(mixer);
    ASSERT_TRUE(device.open());
    EXPECT_EQ(device.driver(), "dummy");
    waitForSamples(mixer, 4096);
    EXPECT_GE(mixer.samplesMixed(), 4096u);
  }
  SDL_Quit();
}

TEST(AudioDevice, FallsBackToSilenceWhenTheDriverCannotOpen) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Mixer mixer;
  {
    AudioDevice device(mixer);
    // Silence is already known before open(), which still succeeds.
    EXPECT_TRUE(device.silent());
    EXPECT_TRUE(device.open());
    EXPECT_EQ(device.driver(), "dummy");
    waitForSamples(mixer, 1024);
    EXPECT_GT(mixer.samplesMixed(), 0u);
  }
  SDL_Quit();
}

TEST(AudioDevice, VolumesComeFromTheSettings) {
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kb_audio_settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / "settings.json");
    // Three different values, so a mixed-up bus would show.
    f << R"({"audio": {"master": 0.5, "music": 0.25, "effects": 0.75}})";
  }
  Settings::loadFiles(dir / "settings.json", "");
  Mixer mixer;
  applyVolumeSettings(mixer);
  EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(mixer.busVolume(Mixer::Bus::Music), 0.25f);
  EXPECT_FLOAT_EQ(mixer.busVolume(Mixer::Bus::Effects), 0.75f);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kb
