#pragma once
namespace kb {
class Engine;
// Registers Animator, ClipAnimation, ParticleSystem and Shape for scene files and the console.
void registerAnimTypes();
// Adds the animation step (controllers, clips, poses, root motion, particles) to the engine.
void installAnimationSystem(Engine& engine);
}  // namespace kb
