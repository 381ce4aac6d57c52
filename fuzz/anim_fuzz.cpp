// Any bytes as a rig, a clip or an animator controller: a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/anim/AnimAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the kind of file; the rest is its text.
  const int kind = data[0] % 3;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  kb::Json doc = kb::Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  try {
    if (kind == 0) kb::parseRig(doc, "fuzz", "fuzz.json");
    if (kind == 1) kb::parseClip(doc, "fuzz", "fuzz.json");
    if (kind == 2)
      kb::parseController(doc, "fuzz", "fuzz.json", [](const std::string& clip) -> std::optional<bool> {
        if (clip == "idle") return true;
        if (clip == "jab") return false;
        return std::nullopt;
      });
  } catch (const kb::AnimAssetError&) {
    // The error names file and field: what a designer sees.
  }
  return 0;
}
