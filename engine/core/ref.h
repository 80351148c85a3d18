#pragma once
// Weak handles. A Ref never owns; it reads as none once its object is destroyed, and using a
// none Ref throws MissingReferenceError instead of touching freed memory.

#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ll {

template <class T>
class Ref {
  // T may be incomplete where a Ref is declared; it must derive from Object where one is used.
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // `object` must be registered (created through the application) or null.
  Ref(T* object) {
    if (object && object->registered()) {
      registry_ = object->registry();
      id_ = object->id();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : registry_(other.registry()), id_(other.id()) {}

  // The object, or nullptr when it is gone.
  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from ll::Object");
    if (!registry_) return nullptr;
    return static_cast<T*>(registry_->get(id_));
  }
  T* operator->() const { return &require(); }
  T& operator*() const { return require(); }
  T& require() const {
    T* object = get();
    if (!object) {
      throw MissingReferenceError(registry_ ? "the referenced object has been destroyed; check the reference before using it"
                                            : "the reference is not set; assign it in the scene before using it");
    }
    return *object;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool isNone() const { return get() == nullptr; }

  Registry* registry() const { return registry_; }
  ObjectId id() const { return id_; }

  // Two Refs are equal when they name the same live object, or when both are none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    const Object* a = get();
    const Object* b = other.get();
    return a == b;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  Registry* registry_ = nullptr;
  ObjectId id_;
};

// Ref<T> from a Ref of a base type; none when the object is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& from) {
  return Ref<T>(dynamic_cast<T*>(from.get()));
}

}  // namespace ll
