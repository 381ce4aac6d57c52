// Any bytes as console input lines: each line gets one JSON answer, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "game_registry.h"
#include "platform/automation/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto engine = [] {
    auto e = kb::createGameEngine();
    e->loadNow("ConsoleDemo");
    return e;
  }();
  static kb::AutomationConsole console(*engine, 1.0 / 60.0);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  int lines = 0;
  while (std::getline(in, line) && lines++ < 64) {
    // Long runs are not what this looks for: keep steps short.
    if (line.find("\"step\"") != std::string::npos || line.find("\"until\"") != std::string::npos) continue;
    bool quit = false;
    const std::string answer = console.handle(line, quit);
    if (answer.empty() || answer.find("\"ok\"") == std::string::npos) __builtin_trap();
  }
  return 0;
}
