// Any bytes as a scene file: the loader answers with errors, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/core/SceneBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (kb::registerAllTypes(), true);
  (void)registered;
  static kb::Catalogue catalogue(kb::defaultAssetDir());
  static kb::Engine engine(catalogue);
  const std::string text(reinterpret_cast<const char*>(data), size);
  kb::Json doc = kb::Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  std::vector<kb::LoadError> errors;
  kb::SceneBuilder builder(catalogue);
  auto scene = builder.buildSceneFromJson("Fuzz", doc, "fuzz.json", errors);
  if (scene) engine.setScene(std::move(scene));
  return 0;
}
