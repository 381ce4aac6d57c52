#include "support/TestEngine.h"

#include <cmath>

namespace kb::test {

TestEngine::TestEngine() : engine_(Catalogue(defaultAssetDir())) {}
TestEngine::TestEngine(Catalogue catalogue) : engine_(std::move(catalogue)) {}

void TestEngine::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine_.frame(dt);
}

void TestEngine::run(double seconds, double dt) {
  const long frames = std::lround(seconds / dt);
  for (long i = 0; i < frames; ++i) engine_.frame(dt);
}

}  // namespace kb::test
