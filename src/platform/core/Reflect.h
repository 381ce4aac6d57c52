/*
 * Turns a class's `reflect` declaration into a TypeInfo whose entries read, write, copy and call
 * members through untyped object pointers. Reflector collects the entries, and the Codec chosen
 * from each field's C++ type converts its value to and from JSON. Lists and records call the
 * codecs of their elements and fields, so nested data is handled by recursion. Bad input is
 * reported by throwing FieldError, to which each enclosing list or record adds its index or field
 * name.
 */
#pragma once
// The single declaration of a class's fields and operations:
//
//   class fighterController : public kb::Behaviour {
//    public:
//     int Health = 100;
//     static bool forward;
//     void Lpunch();
//     template <class R> static void reflect(R& r) {
//       r.field("Health", &fighterController::Health);
//       r.staticField("forward", &fighterController::forward);
//       r.op("Lpunch", &fighterController::Lpunch);
//     }
//   };
//
// Records (plain structs held in fields, such as a list of level entries) declare `reflect` the
// same way with fields only. Field types: bool, int, float, double, std::string, Vec2/3/4, Quat,
// Handle<GameObject>, Handle<AnyComponent>, std::vector of any of these, and records.
#include <cmath>
#include <concepts>
#include <limits>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace kb {

// Declared without a body, so a field of a type with no matching specialization below fails to
// compile instead of being skipped at run time.
template <class T>
struct Codec;

// Whether a field's value means the same in a copy and can be assigned straight across (numbers,
// flags, enumerations, texts, vectors, and lists and records of them); references and rotations
// (kept in degrees) go through the text form. Records are judged by their reflected fields.
template <class M>
struct PlainCopy {
  // A function and not a constant, because the version for records has to look through field lists
  // that are built at run time.
  static bool test() {
    return std::is_arithmetic_v<M> || std::is_enum_v<M> || std::is_same_v<M, std::string> ||
           std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4>;
  }
};
template <class E>
struct PlainCopy<std::vector<E>> {
  // A list is as plain as its elements: a list of ints is copied directly, a list of handles is
  // not.
  static bool test() { return PlainCopy<E>::test(); }
};

// Matches a handle itself; a list of handles counts as false.
template <class M>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

// Fills one TypeInfo for the class T. The stored functions capture member pointers, variables or
// names but not the Reflector, so it can be discarded once `reflect` has run. They cast the
// untyped `self` straight back to T, so a caller must pass a pointer to the T object itself, not
// to one of its bases at another address.
template <class T>
class Reflector {
 public:
  explicit Reflector(TypeInfo& info) : info_(info) {}

  // C may be a base class of T, which lets a subclass declare inherited members. The codec is
  // picked from M, the member's declared type.
  template <class M, class C>
  Reflector& field(const std::string& name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.get = [member](const void* self) { return Codec<M>::get(static_cast<const T*>(self)->*member); };
    f.set = [member](void* self, const Json& v, RefContext& refs) {
      Codec<M>::set(static_cast<T*>(self)->*member, v, refs);
    };
    // `copy` is set for plain types only. PlainCopy for records reads its absence as a sign that
    // the field has to go through JSON.
    if (PlainCopy<M>::test())
      f.copy = [member](void* self, const void* from) {
        static_cast<T*>(self)->*member = static_cast<const T*>(from)->*member;
      };
    f.reference = IsHandle<M>::value;
    add(std::move(f));
    return *this;
  }

  // A value computed from the object, readable by the console but never written.
  template <class G>
  Reflector& readOnly(const std::string& name, G getter) {
    FieldInfo f;
    f.name = name;
    f.get = [getter](const void* self) { return Json(getter(*static_cast<const T*>(self))); };
    // `name` is captured by value because this function outlives the call that registers it.
    f.set = [name](void*, const Json&, RefContext&) { throw FieldError("'" + name + "' is read-only"); };
    f.readOnly = true;
    add(std::move(f));
    return *this;
  }

  // The variable's address is captured and the object pointer is ignored, so the variable must
  // live as long as the type information, as a static member does.
  template <class M>
  Reflector& staticField(const std::string& name, M* variable) {
    FieldInfo f;
    f.name = name;
    f.isStatic = true;
    f.get = [variable](const void*) { return Codec<M>::get(*variable); };
    f.set = [variable](void*, const Json& v, RefContext& refs) { Codec<M>::set(*variable, v, refs); };
    add(std::move(f));
    return *this;
  }

  // The overloads of `op` differ in the method's parameter, and that parameter decides the ArgKind
  // stored with the operation. Callers use the kind to convert a JSON argument with opArgFromJson
  // before the call.
  template <class C>
  Reflector& op(const std::string& name, void (C::*fn)()) {
    return addOp(name, ArgKind::None, [fn](void* self, const OpArg&) { (static_cast<T*>(self)->*fn)(); });
  }
  template <class C>
  Reflector& op(const std::string& name, void (C::*fn)(const std::string&)) {
    return addOp(name, ArgKind::Text, [fn](void* self, const OpArg& a) {
      // An argument holding another type, or none, gives null here, and the method then receives
      // an empty text. The int, float and bool versions fall back to 0, 0.0 and false in the same
      // way.
      const std::string* s = std::get_if<std::string>(&a);
      (static_cast<T*>(self)->*fn)(s ? *s : std::string());
    });
  }
  template <class C>
  Reflector& op(const std::string& name, void (C::*fn)(std::string)) {
    // A separate overload because a method taking its text by value has a different pointer type
    // from one taking a const reference.
    return addOp(name, ArgKind::Text, [fn](void* self, const OpArg& a) {
      const std::string* s = std::get_if<std::string>(&a);
      (static_cast<T*>(self)->*fn)(s ? *s : std::string());
    });
  }
  template <class C>
  Reflector& op(const std::string& name, void (C::*fn)(int)) {
    return addOp(name, ArgKind::Int, [fn](void* self, const OpArg& a) {
      const int* v = std::get_if<int>(&a);
      (static_cast<T*>(self)->*fn)(v ? *v : 0);
    });
  }
  template <class C>
  Reflector& op(const std::string& name, void (C::*fn)(float)) {
    return addOp(name, ArgKind::Float, [fn](void* self, const OpArg& a) {
      const float* v = std::get_if<float>(&a);
      (static_cast<T*>(self)->*fn)(v ? *v : 0.0f);
    });
  }
  template <class C>
  Reflector& op(const std::string& name, void (C::*fn)(bool)) {
    return addOp(name, ArgKind::Bool, [fn](void* self, const OpArg& a) {
      const bool* v = std::get_if<bool>(&a);
      (static_cast<T*>(self)->*fn)(v ? *v : false);
    });
  }

 private:
  void add(FieldInfo f) {
    for (auto& existing : info_.fields)
      if (existing.name == f.name) {
        // Replaced in place, so the field keeps the position its base gave it and a name occurs
        // once in the list. This relies on the base being reflected before the subclass.
        existing = std::move(f);  // a subclass redeclares its base's field
        return;
      }
    info_.fields.push_back(std::move(f));
  }
  Reflector& addOp(const std::string& name, ArgKind kind, std::function<void(void*, const OpArg&)> call) {
    // Same rule as for fields: the later declaration wins, and its argument kind is replaced
    // together with the function so that the two still match.
    for (auto& existing : info_.ops)
      if (existing.name == name) {
        existing.arg = kind;
        existing.call = std::move(call);
        return *this;
      }
    info_.ops.push_back(OpInfo{name, kind, std::move(call)});
    return *this;
  }
  // Held by reference, so the TypeInfo must outlive the Reflector.
  TypeInfo& info_;
};

// The type information of a record type, built once from its reflect declaration.
template <class R>
const TypeInfo& recordInfo() {
  // Built on first use and shared afterwards. Registering a field asks PlainCopy about its type,
  // which for a record calls recordInfo again; a record must therefore not contain a list of
  // itself, or this initializer would be entered while still running.
  static const TypeInfo info = [] {
    TypeInfo t;
    Reflector<R> r(t);
    R::reflect(r);
    return t;
  }();
  return info;
}

// ----- codecs: field value <-> JSON -----

Json vecToJson(const float* v, int n);
void vecFromJson(float* v, int n, const Json& j);
Json referenceToJson(const GameObject* object, const Component* component);
// Resolves "path" or "path#Type"; returns the object and the named type ("" when none).
GameObject* resolveReference(const Json& j, RefContext& refs, std::string& typeName);
// `isT` is a plain function pointer, so the search can be compiled once while each handle codec
// supplies its own class test.
Component* findComponentForReference(GameObject& object, const std::string& typeName,
                                     bool (*isT)(const Component*));

// A JSON number as T, refused when it does not fit (no wrapping, no undefined conversion).
template <class T>
T numberInRange(const Json& j) {
  using L = std::numeric_limits<T>;
  // Always throws; the return type T only lets it stand as one branch of the conditional
  // expressions below.
  const auto refuse = [&](const char* what) -> T {
    if constexpr (std::is_integral_v<T>)
      throw FieldError(std::string("expected ") + what + " from " + std::to_string(L::lowest()) + " to " +
                       std::to_string(L::max()) + ", got " + j.dump().substr(0, 40));
    else
      throw FieldError(std::string("expected ") + what + " within +-3.4e38, got " + j.dump().substr(0, 40));
  };
  if (!j.is_number()) throw FieldError("expected a number, got " + j.dump().substr(0, 80));
  if constexpr (std::is_integral_v<T>) {
    // Tested before is_number_integer, which is also true for unsigned numbers: a value above the
    // int64 maximum would be misread as signed.
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      return u <= static_cast<std::uint64_t>(L::max()) ? static_cast<T>(u) : refuse("an integer");
    }
    if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>)
        return i >= static_cast<std::int64_t>(L::lowest()) && i <= static_cast<std::int64_t>(L::max()) ? static_cast<T>(i)
                                                                                                   : refuse("an integer");
      else
        return i >= 0 && static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(L::max()) ? static_cast<T>(i)
                                                                                                : refuse("an integer");
    }
    // A whole number written as a floating value is accepted, so 3.0 reads as 3 while 2.5 is
    // refused. NaN fails the floor comparison too, and infinity fails the range check.
    const double d = j.get<double>();
    if (d != std::floor(d)) throw FieldError("expected an integer, got " + j.dump().substr(0, 40));
    // Compared as doubles: 2^63 and 2^64 are exact, the limits below them are not.
    const bool fits = d >= static_cast<double>(L::lowest()) && d < static_cast<double>(L::max()) + 1.0;
    // For int the upper test is d < 2147483648.0, so 2147483647.0 passes and 2147483648.0 is
    // refused before the cast, which would be undefined for it.
    return fits ? static_cast<T>(d) : refuse("an integer");
  } else {
    // The range is checked before narrowing: 1e39 fits a double but not a float, so a float field
    // refuses it.
    const double d = j.get<double>();
    const bool fits = std::isfinite(d) && std::fabs(d) <= static_cast<double>(L::max());
    return fits ? static_cast<T>(d) : refuse("a number");
  }
}

template <class T>
  requires(std::is_arithmetic_v<T>)
struct Codec<T> {
  static Json get(const T& v) { return v; }
  static void set(T& v, const Json& j, RefContext&) {
    // bool is an arithmetic type too, so it needs its own branch; 0 and 1 are refused for a flag.
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) throw FieldError("expected true or false, got " + j.dump());
      v = j.get<bool>();
    } else {
      v = numberInRange<T>(j);
    }
  }
};

// Enumerations are written by name. A field of an enum type E needs
//   template <> struct EnumNames<E> { static constexpr std::pair<E, const char*> values[] = {...}; };
template <class E>
struct EnumNames;

// Applies only to enums that have an EnumNames table; without one there is no codec and the field
// does not compile.
template <class E>
  requires(std::is_enum_v<E> && requires { EnumNames<E>::values; })
struct Codec<E> {
  static Json get(const E& v) {
    for (const auto& [value, name] : EnumNames<E>::values)
      if (value == v) return name;
    // A value that the table does not name is written as its number.
    return static_cast<long long>(v);
  }
  static void set(E& v, const Json& j, RefContext&) {
    std::string known;
    for (const auto& [value, name] : EnumNames<E>::values) {
      // Names must match exactly, including case. The list of known names grows along the way and
      // is used only when nothing matches.
      if (j.is_string() && j.get<std::string>() == name) {
        v = value;
        return;
      }
      known += std::string(known.empty() ? "" : ", ") + "\"" + name + "\"";
    }
    throw FieldError("expected one of " + known + ", got " + j.dump().substr(0, 80));
  }
};

template <>
struct Codec<std::string> {
  static Json get(const std::string& v) { return v; }
  static void set(std::string& v, const Json& j, RefContext&) {
    // Numbers and flags are not turned into text here, unlike in opArgFromJson.
    if (!j.is_string()) throw FieldError("expected a text, got " + j.dump());
    v = j.get<std::string>();
  }
};

// Reads and writes the components as a float array starting at v[0], so N must equal the vector's
// component count.
template <int N>
struct VecCodec {
  template <class V>
  static Json get(const V& v) {
    return vecToJson(&v[0], N);
  }
  template <class V>
  static void set(V& v, const Json& j, RefContext&) {
    vecFromJson(&v[0], N, j);
  }
};
template <>
struct Codec<Vec2> : VecCodec<2> {};
template <>
struct Codec<Vec3> : VecCodec<3> {};
template <>
struct Codec<Vec4> : VecCodec<4> {};

template <>
struct Codec<Quat> {
  // Rotations are written as Euler angles in degrees.
  static Json get(const Quat& q) {
    // The angles may differ from those read in, though the rotation is the same: an x of 100 comes
    // back as 80, with y and z each turned by 180.
    Vec3 e = toEulerDegrees(q);
    return vecToJson(&e[0], 3);
  }
  static void set(Quat& q, const Json& j, RefContext&) {
    // Read into a temporary, so q changes only after all three angles have been accepted.
    Vec3 e;
    vecFromJson(&e[0], 3, j);
    q = fromEulerDegrees(e);
  }
};

template <>
struct Codec<Handle<GameObject>> {
  // A handle to a destroyed object gives null from get() and is written as null.
  static Json get(const Handle<GameObject>& h) { return referenceToJson(h.get(), nullptr); }
  static void set(Handle<GameObject>& h, const Json& j, RefContext& refs) {
    std::string type;
    // A "#Type" suffix is accepted and ignored, since the handle refers to the object itself.
    h.reset(resolveReference(j, refs, type));
  }
};

// Component references are written as "path#Type", but the type part may be left out when reading:
// the first live component of class C on the object is then taken.
template <class C>
  requires std::derived_from<C, Component>
struct Codec<Handle<C>> {
  static Json get(const Handle<C>& h) {
    C* c = h.get();
    return referenceToJson(c ? &c->gameObject() : nullptr, c);
  }
  static void set(Handle<C>& h, const Json& j, RefContext& refs) {
    std::string type;
    GameObject* o = resolveReference(j, refs, type);
    if (!o) {
      h.reset();
      return;
    }
    // The lambda captures nothing, which is what allows it to convert to the function pointer.
    // dynamic_cast also accepts subclasses of C, and it makes the static_cast below valid.
    Component* c = findComponentForReference(*o, type, [](const Component* x) {
      return dynamic_cast<const C*>(x) != nullptr;
    });
    if (!c) throw FieldError("object " + j.dump() + " has no component of the expected type");
    h.reset(static_cast<C*>(c));
  }
};

template <class E>
struct Codec<std::vector<E>> {
  static Json get(const std::vector<E>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<E>::get(e));
    return a;
  }
  static void set(std::vector<E>& v, const Json& j, RefContext& refs) {
    if (!j.is_array()) throw FieldError("expected a list, got " + j.dump().substr(0, 80));
    // Elements start default-constructed, so E needs a default constructor. The list is filled
    // aside and moved in at the end, so a bad element leaves the old list as it was.
    std::vector<E> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        Codec<E>::set(out[i], j[i], refs);
      } catch (const FieldError& e) {
        // Prefixes build up from the inside out: a wrong name in the third entry of a field
        // `levels` is reported as "levels: [2]: name: expected a text, got 5".
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
};

// One field without `copy` makes the whole record non-plain. That covers handles and rotations,
// and also read-only and static fields, which never get one.
template <class R>
  requires(std::is_class_v<R> && requires(Reflector<R>& r) { R::reflect(r); } && !std::derived_from<R, Component>)
struct PlainCopy<R> {
  static bool test() {
    // Worked out once per record type, as the field list does not change after it is built.
    static const bool plain = [] {
      for (const auto& f : recordInfo<R>().fields)
        if (!f.copy) return false;
      return true;
    }();
    return plain;
  }
};

// Components are excluded here and in PlainCopy above: they also declare `reflect`, but are held
// through handles and not as values.
template <class R>
  requires(std::is_class_v<R> && requires(Reflector<R>& r) { R::reflect(r); } && !std::derived_from<R, Component>)
struct Codec<R> {
  static Json get(const R& v) {
    Json o = Json::object();
    for (const auto& f : recordInfo<R>().fields) o[f.name] = f.get(&v);
    return o;
  }
  static void set(R& v, const Json& j, RefContext& refs) {
    if (!j.is_object()) throw FieldError("expected a record, got " + j.dump().substr(0, 80));
    // Only the keys present are applied, so a field left out keeps its current value; in a list
    // entry that is the default from the record's declaration.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = recordInfo<R>().field(it.key());
      // An unknown key is an error, so a misspelled field name is reported and not silently
      // dropped.
      if (!f) throw FieldError("unknown field '" + it.key() + "'");
      try {
        f->set(&v, it.value(), refs);
      } catch (const FieldError& e) {
        throw FieldError(it.key() + ": " + e.what());
      }
    }
  }
};

}  // namespace kb
