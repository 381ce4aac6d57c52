#pragma once
// A headless engine for tests: frames of a fixed delta, scenes built in code or loaded from files.
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace kb::test {

class TestEngine {
 public:
  static constexpr double kDt = 1.0 / 60.0;

  TestEngine();
  explicit TestEngine(Catalogue catalogue);

  Engine& engine() { return engine_; }
  Scene& scene() { return engine_.scene(); }
  Scene& newScene(const std::string& name = "Test") { return engine_.newScene(name); }

  void step(int frames = 1, double dt = kDt);
  // Steps whole frames until `seconds` of unscaled time have passed.
  void run(double seconds, double dt = kDt);

  // Registers T under `name` once per process.
  template <class T>
  static const TypeInfo& reg(const std::string& name) {
    return TypeRegistry::global().add<T>(name);
  }

 private:
  Engine engine_;
};

// A scene a test makes up: writes `json` to DIR/NAME.json and adds it to `catalogue` as scene NAME
// (replacing a scene of that name).
void addScene(Catalogue& catalogue, const std::filesystem::path& dir, const std::string& name, const std::string& json);

}  // namespace kb::test
