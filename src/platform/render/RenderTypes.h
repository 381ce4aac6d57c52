#pragma once
namespace kb {
// Registers the render components a scene file can carry (cameras, lights, shapes, framing).
void registerRenderTypes();
}  // namespace kb
