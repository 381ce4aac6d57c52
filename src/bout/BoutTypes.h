#pragma once
namespace kb {
// Registers every bout behaviour under its own name for scene files and the console.
void registerBoutTypes();
}  // namespace kb
