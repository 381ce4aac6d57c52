/*
 * Looks up type records by name or from a live component, in one process-wide registry.
 */
#include "platform/core/TypeRegistry.h"

namespace kb {

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// The component's own record comes first, since typeid cannot tell aliases of one class apart.
const TypeInfo* TypeRegistry::ofObject(const Component& c) const {
  if (c.type()) return c.type();
  return ofTypeId(typeid(c));
}

}  // namespace kb
