#pragma once
// What the engine knows of a component or record type: its name, how to make one, its fields
// and its public operations. One declaration per class (see Reflect.h) fills it in.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kb {

using Json = nlohmann::json;
class Component;
class GameObject;

// The argument of an operation called by name: none, a text, an int, a float or a bool.
using OpArg = std::variant<std::monostate, std::string, int, float, bool>;
enum class ArgKind { None, Text, Int, Float, Bool };

// A field value could not be read or written (wrong JSON type, unknown path, unknown field).
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns object paths into objects while field values are written; see RefContext.cpp.
class RefContext {
 public:
  virtual ~RefContext() = default;
  // The object at a path ("A/B/C", or "@Template/Child" for a named resource); throws FieldError.
  virtual GameObject* resolve(const std::string& path) = 0;
};

struct FieldInfo {
  std::string name;
  bool isStatic = false;
  bool readOnly = false;  // computed values: not copied, not loaded
  std::function<Json(const void* self)> get;
  std::function<void(void* self, const Json& value, RefContext& refs)> set;
  // For values that mean the same in any copy (numbers, flags, texts, vectors): copies the field
  // straight from one object to another, as set(get()) would. Empty where a copy needs the text
  // form (references, which the copy maps onto itself; records; lists; rotations, kept in degrees).
  std::function<void(void* self, const void* from)> copy;
  bool reference = false;  // a single reference (its text form is an object path, or null)
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const OpArg& arg)> call;
};

struct TypeInfo {
  std::string name;
  bool isBehaviour = false;
  std::function<std::unique_ptr<Component>()> create;  // empty for records
  std::function<void*(Component*)> self;                // component -> most-derived object
  std::function<bool(const Component*)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* field(const std::string& n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const OpInfo* op(const std::string& n) const {
    for (const auto& o : ops)
      if (o.name == n) return &o;
    return nullptr;
  }
  std::size_t opIndex(const std::string& n) const {
    for (std::size_t i = 0; i < ops.size(); ++i)
      if (ops[i].name == n) return i;
    return ops.size();
  }
};

// Converts an operation argument given as JSON (console, scene bindings) to the kind an op takes.
OpArg opArgFromJson(const Json& value, ArgKind kind);

}  // namespace kb
