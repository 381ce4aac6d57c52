#pragma once
namespace kb {
// Registers every presentation behaviour under its own name for scene files and the console.
void registerPresentationTypes();
}  // namespace kb
