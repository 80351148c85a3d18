#pragma once
// Components: behaviour attached to a scene object.
//
// Lifecycle, in the order the engine calls it:
//   onCreated         once, when the object is first active in the scene (at once for an object
//                     created active; after the whole scene is built for scene content)
//   onEnabled         whenever the component becomes active and enabled (right after onCreated
//                     the first time)
//   onFirstActivated  once, at the first per-frame step in which it is active and enabled,
//                     before its first update
//   fixedUpdate / update / lateUpdate   every fixed step / frame while active and enabled
//   onDisabled        whenever it stops being active and enabled (also before destruction)
//   onDestroyed       once, when its object is destroyed
// Deactivating the object also ends every routine the component owns.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/component/members.h"
#include "engine/core/ref.h"
#include "engine/routine/timed_routine.h"

namespace ll {

class Application;
class Log;
class SceneObject;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual const char* typeName() const = 0;
  // A copy in the current state of every field; used when a whole subtree is copied.
  virtual std::unique_ptr<Component> clone() const = 0;
  // Fields, properties and operations by name (see members.h).
  virtual void describe(Members&) {}

  virtual void onCreated() {}
  virtual void onFirstActivated() {}
  virtual void onEnabled() {}
  virtual void onDisabled() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDestroyed() {}

  SceneObject& object() const { return *object_; }
  Ref<SceneObject> objectRef() const;
  Application& app() const;
  Log& log() const;

  bool enabled() const { return enabled_; }
  // Enables or disables the component; onEnabled/onDisabled run at once when that changes
  // whether it is active and enabled.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return notifiedEnabled_; }
  bool created() const { return created_; }
  bool firstActivated() const { return firstActivated_; }

  // Starts `routine` owned by this component: it runs at once up to its first wait.
  void startRoutine(TimedRoutine routine);
  // Ends every routine this component owns; none of them resumes again.
  void stopAllRoutines();

  std::string debugName() const override;
  std::string objectName() const override;

 private:
  friend class Application;
  friend class SceneObject;

  // The per-frame hooks a component class overrides, found from its type when it is added, so
  // that the frame calls update, lateUpdate and fixedUpdate only on components that have them:
  // most components override none, and calling the empty ones was most of a frame's cost.
  enum Hook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAllHooks = 7 };
  // Whether T (or a class between Component and T) declares the hook: `&T::update` then names that
  // declaration, not Component's. A hook declared where this cannot see it counts as declared.
  template <class T>
  static constexpr std::uint8_t hooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::update; }) {
      if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) hooks |= kUpdate;
    } else {
      hooks |= kUpdate;
    }
    if constexpr (requires { &T::lateUpdate; }) {
      if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) hooks |= kLateUpdate;
    } else {
      hooks |= kLateUpdate;
    }
    if constexpr (requires { &T::fixedUpdate; }) {
      if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) hooks |= kFixedUpdate;
    } else {
      hooks |= kFixedUpdate;
    }
    return hooks;
  }

  SceneObject* object_ = nullptr;  // the owner; always outlives the component
  bool enabled_ = true;
  bool created_ = false;
  bool firstActivated_ = false;
  bool notifiedEnabled_ = false;  // the last activity reported through onEnabled/onDisabled
  std::size_t orderIndex_ = 0;     // position in the application's creation-order list
  std::uint8_t hooks_ = kAllHooks;  // set by SceneObject::addComponent; a copy keeps its original's
  // What each per-frame hook (fixed, per-frame, late) failed with last time it ran; empty once
  // it runs through. A hook that fails the same way frame after frame is logged once.
  std::string frameFailure_[3];
};

// Declares the type name and the copy of a component class.
#define LL_COMPONENT(Type)                                                 \
 public:                                                                   \
  static constexpr const char* kTypeName = #Type;                          \
  const char* typeName() const override { return kTypeName; }              \
  std::unique_ptr<::ll::Component> clone() const override {                \
    return std::make_unique<Type>(*this);                                  \
  }

}  // namespace ll
