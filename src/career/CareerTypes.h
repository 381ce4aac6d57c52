#pragma once
namespace kb {
// Registers every career behaviour under its own name for scene files and the console.
void registerCareerTypes();
}  // namespace kb
