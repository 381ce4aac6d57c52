#pragma once
namespace kb {
// Registers every services behaviour under its own name for scene files and the console.
void registerServicesTypes();
}  // namespace kb
