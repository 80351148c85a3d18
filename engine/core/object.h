#pragma once
// The base of everything a weak handle can point at: scene objects and components.

#include <cstdint>
#include <string>

namespace ll {

class Registry;

// A slot in the registry plus the generation the slot had when the object was registered.
// Generation 0 never names a live object, so a default id is always none.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
 public:
  Object() = default;
  // A copy is a new object: it is not registered until its owner registers it.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId id() const { return id_; }
  Registry* registry() const { return registry_; }
  bool registered() const { return registry_ != nullptr; }

  // How the log names this object when something it owns fails ("SmoothAR on T-01").
  virtual std::string debugName() const { return "object"; }
  // The name of the scene object this is or belongs to ("" when it has none).
  virtual std::string objectName() const { return {}; }

 private:
  friend class Registry;
  Registry* registry_ = nullptr;
  ObjectId id_;
};

}  // namespace ll
