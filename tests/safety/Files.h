#pragma once
// What the tests of the real command share: the command to run, fresh folders, whole files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace kb::test {

// This build's command, or another one named by KB_GAME (an installed game, a build elsewhere).
inline const std::string& game() {
  static const std::string command =
      std::getenv("KB_GAME") ? std::getenv("KB_GAME") : std::string(KB_BINARY_DIR) + "/kickbout";
  return command;
}

// An empty folder of this test process's own.
inline std::filesystem::path freshDir(const std::string& name) {
  std::filesystem::path d = std::filesystem::path(::testing::TempDir()) / ("kickbout-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace kb::test
