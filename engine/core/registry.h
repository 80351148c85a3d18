#pragma once
// Slot table behind weak handles. Removing an object bumps its slot's generation, so every
// handle taken before reads as none from then on, even after the slot is reused.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace ll {

class Log;
class Registry;

// Which registry a weak handle points into: a slot in the process's table of live registries and
// the generation the slot had when the registry took it. A registry's end bumps its slot's
// generation, so a handle that outlives its registry reads as none instead of reaching freed
// memory. Generation 0 never names a live registry, so a default one is always none.
struct RegistryId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const RegistryId&, const RegistryId&) = default;
};

// A slot of the table of live registries.
struct RegistryLiveSlot {
  Registry* registry = nullptr;
  std::uint32_t generation = 1;  // the next registry in this slot takes it; 0 stays "none"
};

class Registry {
 public:
  // Registries alive at once; a process runs one application at a time, tests a few.
  static constexpr std::uint32_t kMaxLive = 1024;

  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();

  RegistryId registryId() const { return self_; }
  // The live registry this id names, or nullptr when it has ended (or never existed).
  static Registry* find(RegistryId id) {
    const RegistryLiveSlot& slot = live_[id.index];
    return slot.generation == id.generation ? slot.registry : nullptr;
  }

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
  RegistryId self_;

  // Fixed, so that a lookup is one load from a known address and a slot never moves.
  static inline RegistryLiveSlot live_[kMaxLive];
};

}  // namespace ll
