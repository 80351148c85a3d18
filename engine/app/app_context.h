#pragma once
// State an application's behaviour shares across its scenes: one slot per kind, made on first use
// and destroyed with the application. A component type keeps here what every one of its
// instances, and code with no instance at hand, must see alike; a scene load leaves it as it is.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace ll {

class AppContext {
 public:
  AppContext() = default;
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The application's one T, value-initialised the first time it is asked for.
  template <class T>
  T& get() {
    const std::size_t index = slotOf<T>();
    if (index >= slots_.size()) slots_.resize(index + 1);
    std::shared_ptr<void>& slot = slots_[index];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  // Each kind's slot number, the same in every application of the process.
  template <class T>
  static std::size_t slotOf() {
    static const std::size_t index = nextSlot_.fetch_add(1);
    return index;
  }
  static inline std::atomic<std::size_t> nextSlot_{0};
  std::vector<std::shared_ptr<void>> slots_;
};

}  // namespace ll
