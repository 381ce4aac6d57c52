/*
 * Runs a headless engine over a catalogue by whole frames of a fixed delta, and adds made-up
 * scenes to a catalogue.
 */
#include "support/TestEngine.h"

#include <cmath>
#include <fstream>

namespace kb::test {

TestEngine::TestEngine() : engine_(Catalogue(defaultAssetDir())) {}
TestEngine::TestEngine(Catalogue catalogue) : engine_(std::move(catalogue)) {}

void TestEngine::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine_.frame(dt);
}

void TestEngine::run(double seconds, double dt) {
  // Rounds to the nearest frame, so 0.5 s at 1/60 gives 30 even if the division lands just below.
  const long frames = std::lround(seconds / dt);
  for (long i = 0; i < frames; ++i) engine_.frame(dt);
}

void addScene(Catalogue& catalogue, const std::filesystem::path& dir, const std::string& name, const std::string& json) {
  const auto file = dir / (name + ".json");
  std::ofstream(file) << json;
  catalogue.add("scenes", name, file);
}

}  // namespace kb::test
