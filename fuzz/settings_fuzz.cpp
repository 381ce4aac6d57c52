// Any bytes as a user settings file: the defaults stay, nothing crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/Settings.h"
#include "platform/core/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id in the name keeps parallel fuzzing processes from overwriting each other's
  // file; within one process each input reuses it.
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kb_settings_fuzz_" + std::to_string(::getpid()) + ".json");
  {
    // The inner block closes the stream, so the bytes are on disk before loadFiles reads them.
    // Truncation drops the tail of a longer previous input.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kb::Settings::loadFiles(kb::defaultAssetDir() / "settings.json", file);
  (void)kb::Settings::text("ads.bannerUnitId");
  (void)kb::Settings::number("audio.master", 1.0);
  (void)kb::Settings::flag("ads.enabled", true);
  return 0;
}
