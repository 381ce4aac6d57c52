#pragma once
namespace kb {
// Registers the automation console's demo behaviour (ConsoleDemo).
void registerAutomationTypes();
}  // namespace kb
