#pragma once
namespace kb {
// Registers every training behaviour under its own name for scene files and the console.
void registerTrainingTypes();
}  // namespace kb
