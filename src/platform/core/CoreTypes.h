#pragma once
namespace kb {
// Registers the engine's own behaviours (SceneEvents).
void registerCoreTypes();
}  // namespace kb
