#pragma once
// Events: ordered lists of callbacks, called in subscription order.
//
// A callback may have an owner (a component or scene object). Once the owner is destroyed the
// callback is dropped silently. Each call runs inside the guard of the owner's application, so
// one failing handler is logged and the handlers after it still run. Callbacks subscribed while
// the event is being raised are first called the next time it is raised.
//
// Copying an event (as copying a component does) copies no subscribers: subscriptions belong to
// the instance that made them.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/ref.h"

namespace ll {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Subscribes a callback that lives as long as the event. Its failures propagate to the caller.
  void subscribe(Callback callback) { entries_.push_back({Ref<Object>(), false, std::move(callback)}); }
  // Subscribes a callback owned by `owner`: dropped once `owner` is destroyed.
  void subscribe(Ref<Object> owner, Callback callback) {
    entries_.push_back({owner, true, std::move(callback)});
  }
  template <class T>
  void subscribe(T* owner, Callback callback) {
    subscribe(Ref<Object>(static_cast<Object*>(owner)), std::move(callback));
  }

  void invoke(Args... args) {
    const std::size_t count = entries_.size();
    bool sawDead = false;
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      // Copy: a handler may subscribe more callbacks and reallocate the list.
      Entry entry = entries_[i];
      if (!entry.owned) {
        entry.callback(args...);
        continue;
      }
      Object* owner = entry.owner.get();
      if (!owner) {
        sawDead = true;
        continue;
      }
      if (Log* log = owner->registry()->log()) {
        guardedFor(*log, owner, [&] { entry.callback(args...); });
      } else {
        entry.callback(args...);
      }
    }
    if (sawDead) dropDead();
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    Ref<Object> owner;
    bool owned = false;
    Callback callback;
  };
  void dropDead() {
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
  }
  std::vector<Entry> entries_;
};

}  // namespace ll
