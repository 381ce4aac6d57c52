#pragma once
// A press bound to an operation by name, as scene files write it:
//   { "target": "Ring/Referee#GameContollers", "op": "doReset", "arg": 2 }
// The target's type may be left out ("Ring/Referee"): the first behaviour of the object that
// declares the operation is called. Loading checks that the operation exists.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeInfo.h"

namespace kb {

struct Binding {
  Handle<GameObject> target;
  std::string type;  // component type name, may be empty
  std::string op;
  Json arg;          // null when the operation takes no argument

  // Calls the operation, starting its behaviour first if it was due to start this frame; skipped
  // (with a log line) when the target is gone.
  void invoke() const;
  // The component the operation would be called on (nullptr when the target is gone).
  Component* resolve() const;
  // "Type.op" for selectors such as binds=fighterController.Lpunch.
  std::string describe() const;
};

template <>
struct Codec<Binding> {
  static Json get(const Binding& b);
  static void set(Binding& b, const Json& j, RefContext& refs);
};

// Calls `op` by name on `component` (a behaviour or platform component) with an argument given
// as JSON; returns false when the type has no such operation.
bool callOperation(Component& component, const std::string& op, const Json& arg);

}  // namespace kb
