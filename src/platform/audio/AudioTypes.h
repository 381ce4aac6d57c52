#pragma once
namespace kb {
class Engine;
// Registers AudioSource for scene files and the console.
void registerAudioTypes();
// Adds the mixer and the headless record of what played to the engine.
void installAudioSystem(Engine& engine);
}  // namespace kb
