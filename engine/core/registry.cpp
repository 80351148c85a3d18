#include "engine/core/registry.h"

#include <stdexcept>
#include <string>

namespace ll {

Object::~Object() {
  if (registry_) registry_->remove(*this);
}

Registry::Registry() {
  // Slot 0 stays empty, so that a default id finds nothing even before any registry ended.
  for (std::uint32_t i = 1; i < kMaxLive; ++i) {
    if (!live_[i].registry) {
      live_[i].registry = this;
      self_ = RegistryId{i, live_[i].generation};
      return;
    }
  }
  throw std::logic_error("more than " + std::to_string(kMaxLive - 1) +
                         " registries alive at once; destroy an application before making the next");
}

Registry::~Registry() {
  // Objects that outlive their registry must not reach back into it.
  for (Slot& slot : slots_) {
    if (slot.object) slot.object->registry_ = nullptr;
  }
  RegistryLiveSlot& mine = live_[self_.index];
  mine.registry = nullptr;
  if (++mine.generation == 0) mine.generation = 1;
}

ObjectId Registry::add(Object& object) {
  if (object.registry_) throw std::logic_error("object is already registered");
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = &object;
  object.registry_ = this;
  object.id_ = ObjectId{index, slots_[index].generation};
  return object.id_;
}

void Registry::remove(Object& object) {
  if (object.registry_ != this) return;
  Slot& slot = slots_[object.id_.index];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // 0 stays reserved for "none"
  free_.push_back(object.id_.index);
  object.registry_ = nullptr;
  object.id_ = {};
}

}  // namespace ll
