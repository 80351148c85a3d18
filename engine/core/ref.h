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
      registry_ = object->registry()->registryId();
      id_ = object->id();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : registry_(other.registryId()), id_(other.id()) {}

  // The object, or nullptr when it is gone, or its registry is.
  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from ll::Object");
    const Registry* registry = Registry::find(registry_);
    return registry ? static_cast<T*>(registry->get(id_)) : nullptr;
  }
  T* operator->() const { return &require(); }
  T& operator*() const { return require(); }
  T& require() const {
    T* object = get();
    if (!object) {
      throw MissingReferenceError(isSet() ? "the referenced object has been destroyed; check the reference before using it"
                                            : "the reference is not set; assign it in the scene before using it");
    }
    return *object;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool isNone() const { return get() == nullptr; }

  // The registry the object was in while it lives, else nullptr.
  Registry* registry() const { return Registry::find(registry_); }
  RegistryId registryId() const { return registry_; }
  ObjectId id() const { return id_; }
  // Whether the reference was ever pointed at an object, gone or not.
  bool isSet() const { return registry_.generation != 0; }

  // Two Refs are equal when they name the same live object, or when both are none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    const Object* a = get();
    const Object* b = other.get();
    return a == b;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  RegistryId registry_;
  ObjectId id_;
};

// Ref<T> from a Ref of a base type; none when the object is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& from) {
  return Ref<T>(dynamic_cast<T*>(from.get()));
}

}  // namespace ll
