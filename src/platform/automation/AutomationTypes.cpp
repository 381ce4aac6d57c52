/*
 * Adds ConsoleDemo to the global type registry under its own class name.
 */
#include "platform/automation/AutomationTypes.h"

#include "platform/automation/ConsoleDemo.h"
#include "platform/core/TypeRegistry.h"

namespace kb {

void registerAutomationTypes() { TypeRegistry::global().add<ConsoleDemo>("ConsoleDemo"); }

}  // namespace kb
