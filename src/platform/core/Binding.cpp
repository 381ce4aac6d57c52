#include "platform/core/Binding.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace kb {

bool callOperation(Component& component, const std::string& op, const Json& arg) {
  const TypeInfo* t = component.type();
  if (!t) return false;
  const OpInfo* o = t->op(op);
  if (!o) return false;
  o->call(t->self(&component), opArgFromJson(arg, o->arg));
  return true;
}

namespace {
Component* bindingTarget(GameObject& o, const std::string& type, const std::string& op) {
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->type()) continue;
    if (!type.empty() && c->type()->name != type) continue;
    if (c->type()->op(op)) return c.get();
  }
  return nullptr;
}
}  // namespace

Component* Binding::resolve() const {
  GameObject* o = target.get();
  return o ? bindingTarget(*o, type, op) : nullptr;
}

// A behaviour called by a button or a scene event has started first, whatever the order of the
// components or of the frame's phases (a press is input, before the frame's starts).
void Binding::invoke() const {
  Component* c = resolve();
  if (!c) return;
  if (auto* b = c->asBehaviour())
    if (Engine* e = Engine::currentOrNull()) e->startIfDue(*b);
  // An argument out of range in a scene file skips the call, as a missing target does.
  try {
    callOperation(*c, op, arg);
  } catch (const FieldError& e) {
    Log::write("binding " + describe() + ": " + e.what());
  }
}

std::string Binding::describe() const {
  if (!type.empty()) return type + "." + op;
  if (GameObject* o = target.get())
    if (Component* c = bindingTarget(*o, type, op)) return c->type()->name + "." + op;
  return op;
}

Json Codec<Binding>::get(const Binding& b) {
  Json j = Json::object();
  Json t = referenceToJson(b.target.get(), nullptr);
  if (t.is_string() && !b.type.empty()) t = t.get<std::string>() + "#" + b.type;
  j["target"] = t;
  j["op"] = b.op;
  if (!b.arg.is_null()) j["arg"] = b.arg;
  return j;
}

void Codec<Binding>::set(Binding& b, const Json& j, RefContext& refs) {
  if (!j.is_object() || !j.contains("op") || !j["op"].is_string())
    throw FieldError("a binding needs {\"target\": path, \"op\": name}, got " + j.dump().substr(0, 80));
  GameObject* o = resolveReference(j.value("target", Json()), refs, b.type);
  if (!o) throw FieldError("a binding needs a target");
  b.target.reset(o);
  b.op = j["op"].get<std::string>();
  b.arg = j.value("arg", Json());
  if (!bindingTarget(*o, b.type, b.op))
    throw FieldError("'" + o->path() + (b.type.empty() ? "" : "#" + b.type) + "' has no operation '" + b.op + "'");
}

}  // namespace kb
