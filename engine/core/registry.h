#pragma once
// Slot table behind weak handles. Removing an object bumps its slot's generation, so every
// handle taken before reads as none from then on, even after the slot is reused.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace ll {

class Log;

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();

  // Registers `object` (which must not be registered yet) and returns its id.
  ObjectId add(Object& object);
  // Unregisters `object`; a no-op for an object that is not registered here.
  void remove(Object& object);
  // The live object with this id, or nullptr when it was removed (or never existed).
  Object* get(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  std::size_t liveCount() const { return slots_.size() - free_.size(); }

  // The log that guarded callbacks owned by objects of this registry write escaping errors to.
  Log* log() const { return log_; }
  void setLog(Log* log) { log_ = log; }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  Log* log_ = nullptr;
};

}  // namespace ll
