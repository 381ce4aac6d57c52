// Any bytes as a console selector over a real scene: an answer (objects or an error), never a
// crash, and in time linear in its length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game_registry.h"
#include "platform/automation/Selector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto engine = [] {
    auto e = kb::createGameEngine();
    e->loadNow("World1");
    return e;
  }();
  const std::string selector(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto all = kb::selectAll(engine->scene(), selector, error);
  if (!error.empty() && !all.empty()) __builtin_trap();
  for (const kb::Selection& s : all)
    if (!s.object) __builtin_trap();
  return 0;
}
