#pragma once
// Base of everything the scene owns. Each object carries a shared "alive" flag that weak handles
// watch, so a handle to a destroyed object reads empty.
#include <atomic>
#include <cstdint>
#include <memory>

namespace kb {

class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { died(); }

  bool alive() const { return *alive_; }
  const std::shared_ptr<bool>& aliveFlag() const { return alive_; }

  // Engine use only: the object is destroyed and every handle to it reads empty from now on.
  void markDead() { died(); }

  // Counts objects that have died, so that a list of things owned by objects needs looking over
  // for dead owners only when the count moved.
  static std::uint64_t deaths() { return deaths_.load(std::memory_order_relaxed); }

 private:
  void died() {
    if (!*alive_) return;
    *alive_ = false;
    deaths_.fetch_add(1, std::memory_order_relaxed);
  }
  std::shared_ptr<bool> alive_;
  static inline std::atomic<std::uint64_t> deaths_{0};
};

// A weak reference to a scene object or component: reads empty once the target is destroyed.
// A call through an empty handle is the caller's to skip (`if (auto* p = h.get()) ...`).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) { reset(target); }  // NOLINT(google-explicit-constructor): handles are values

  template <class U>
  Handle(const Handle<U>& other) {  // NOLINT
    reset(static_cast<T*>(other.get()));
  }

  void reset(T* target = nullptr) {
    ptr_ = target;
    alive_ = target ? static_cast<const Object*>(target)->aliveFlag() : nullptr;
  }

  T* get() const { return (ptr_ && *alive_) ? ptr_ : nullptr; }
  // Where the target is or was, also once it is gone: a key for tables by address, never to follow.
  const T* address() const { return ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace kb
