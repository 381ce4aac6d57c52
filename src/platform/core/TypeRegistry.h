#pragma once
// Every component and behaviour type the scene files, bindings and console may name.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeInfo.h"

namespace kb {

class TypeRegistry {
 public:
  static TypeRegistry& global();

  // Registers T under `name`. A numbered family registers each alias under its own name.
  template <class T>
  const TypeInfo& add(const std::string& name) {
    // Registering again (several registration calls in one process) keeps the first entry,
    // which live components already point at.
    if (auto it = byName_.find(name); it != byName_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->isBehaviour = std::is_base_of_v<Behaviour, T>;
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    Reflector<T> r(*info);
    if constexpr (requires(Reflector<T>& rr) { T::reflect(rr); }) T::reflect(r);
    const TypeInfo& ref = *info;
    byType_[std::type_index(typeid(T))] = info.get();
    byName_[name] = std::move(info);
    return ref;
  }

  const TypeInfo* find(const std::string& name) const;
  template <class T>
  const TypeInfo* of() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    return it == byType_.end() ? nullptr : it->second;
  }
  const TypeInfo* ofObject(const Component& c) const;
  const TypeInfo* ofTypeId(const std::type_info& t) const {
    auto it = byType_.find(std::type_index(t));
    return it == byType_.end() ? nullptr : it->second;
  }
  const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return byName_; }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace kb
