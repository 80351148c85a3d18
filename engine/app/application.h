#pragma once
// The application: owns the scene objects, runs the frame, loads scenes, keeps time.
//
// One frame, with frame time dt:
//   1. time advances by dt (and a scene load whose loading frames are over replaces the scene)
//   2. the tracking kit raises target-lost, target-found, then each camera's text event
//   3. queued input (taps, toggles, keys) is delivered
//   4. fixed steps of 0.02 s for the time accrued
//   5. first-activation calls, then per-frame calls, in component creation order
//   6. routines whose wait ended resume
//   7. tweens advance by dt and run their completion callbacks
//   8. late per-frame calls, routines waiting for the end of the frame, deferred destruction
//
// Every hook runs inside the guard. A per-frame hook (fixed step, per-frame, late) that fails the
// same way in frame after frame is logged once, not once a frame: again only after it has run
// through or failed otherwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/app/app_context.h"
#include "engine/app/input.h"
#include "engine/component/component.h"
#include "engine/component/component_types.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/scene_object.h"

namespace ll {

class LocalizationTable;
class TrackingKit;
class TweenRunner;

struct SceneDefinition {
  std::string name;
  std::function<void(Application&)> build;  // creates the scene's objects
};

// An asynchronous scene load; isDone turns true in the frame in which the new scene replaces the
// old one, never in the frame that asked for it.
struct SceneLoad {
  int buildIndex = 0;
  bool isDone = false;
  std::uint64_t readyFrame = 0;
};

class Application {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr double kFixedStep = 0.02;
  static constexpr int kDefaultFrameRate = 30;

  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  Log& log() { return log_; }
  Registry& registry() { return registry_; }
  RoutineScheduler& routines() { return routines_; }
  // What the behaviour shares across scenes, one slot per kind; it goes with the application.
  AppContext& context() { return context_; }
  ComponentTypes& types() { return types_; }
  const ComponentTypes& types() const { return types_; }
  TweenRunner& tweens() { return *tweens_; }

  // --- scenes ---------------------------------------------------------------------------------
  void setScenes(std::vector<SceneDefinition> scenes) { scenes_ = std::move(scenes); }
  // Builds the scene with this build index at once, as the first scene of the run.
  void start(int buildIndex = 0);
  // Starts loading the scene with this build index; it replaces the current one after
  // loadingFrames() frames (at least one).
  std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  int activeSceneIndex() const { return activeSceneIndex_; }
  const std::string& activeSceneName() const;
  int loadingFrames() const { return loadingFrames_; }
  void setLoadingFrames(int frames) { loadingFrames_ = frames < 1 ? 1 : frames; }
  // Keeps a root object (and its subtree) alive when the scene is replaced.
  void keepAcrossSceneLoads(SceneObject& object);

  // --- objects --------------------------------------------------------------------------------
  // A new active object, under `parent` or at the root of the active scene.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of `original`'s whole subtree with every component in its current state; references
  // that pointed inside the subtree point at the copies. The copy is placed under `parent` with
  // the original's local pose.
  SceneObject& copyObject(const SceneObject& original, SceneObject* parent);
  // Destroys the object and its subtree at the end of this frame.
  void destroy(SceneObject& object);
  // Destroys it now. Not for use from a hook of the object's own components.
  void destroyNow(SceneObject& object);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // The first object named `name`, depth first over the roots in creation order.
  SceneObject* findObject(std::string_view name) const;

  // While a build scope is open, new components get no hooks; when the outermost scope closes,
  // each of them is created and enabled in creation order. Scenes are built inside one, so that
  // every reference is set before any component runs.
  class BuildScope {
   public:
    explicit BuildScope(Application& app) : app_(app) { ++app_.buildDepth_; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    ~BuildScope() { app_.endBuild(); }

   private:
    Application& app_;
  };

  // Every live component, in creation order.
  template <class F>
  void forEachComponent(F&& f) const {
    for (Component* c : components_) {
      if (c) f(*c);
    }
  }
  template <class T>
  std::vector<T*> findComponents() const {
    std::vector<T*> out;
    forEachComponent([&](Component& c) {
      if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
    });
    return out;
  }
  std::size_t componentCount() const { return components_.size() - deadComponents_; }
  // Changes whenever a component is added or destroyed: a list of components kept from an earlier
  // frame is still whole and in creation order while this reads the same.
  std::uint64_t componentsVersion() const { return componentsVersion_; }

  // --- time -----------------------------------------------------------------------------------
  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  std::uint64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int rate) { targetFrameRate_ = rate; }
  // Fixes the frame rate whatever the content requests (0: follow the target frame rate).
  void fixFrameRate(int fps) { fixedFrameRate_ = fps; }
  // The duration the next frame will have.
  double frameDuration() const;

  // --- device ---------------------------------------------------------------------------------
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
  void queueInput(InputAction action) { pendingInput_.push_back(std::move(action)); }
  // Whether the key went down during the current frame.
  bool keyDown(int code) const { return keysDown_.count(code) != 0; }
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- localization ---------------------------------------------------------------------------
  // The table every localized text comes from; set by whoever loads the content.
  void setLocalization(std::shared_ptr<LocalizationTable> table) { localization_ = std::move(table); }
  // Throws when no table was set, saying so.
  LocalizationTable& localization() const;
  bool hasLocalization() const { return localization_ != nullptr; }

  // --- tracking kit ---------------------------------------------------------------------------
  void setTrackingKit(TrackingKit* kit) { kit_ = kit; }
  TrackingKit* trackingKit() const { return kit_; }

  void runFrame();

  // Runs a hook or callback under the guard, naming `owner` in the log.
  template <class F>
  void guardedCall(const Object& owner, F&& body) {
    guardedFor(log_, &owner, std::forward<F>(body));
  }

 private:
  friend class Component;
  friend class SceneObject;

  void registerComponent(Component& component);
  void syncActivity(Component& component);
  void endBuild();
  void completeSceneLoad();
  void replaceScene(int buildIndex);
  void deliverInput();
  void runFirstActivationAndUpdate();
  enum FrameHook { kFixedHook, kUpdateHook, kLateHook };
  template <class F>
  void frameCall(Component& component, FrameHook hook, F&& body);
  void runLateUpdate();
  void runDestruction();
  void compactComponents();
  SceneObject& copyTree(const SceneObject& original, SceneObject* parent, RefRemap& remap,
                        std::vector<Component*>& copies);

  Log log_;
  Registry registry_;
  // After the registry and before the objects: the shared state holds handles and callbacks of
  // the objects, which reach it as long as they live.
  AppContext context_;
  RoutineScheduler routines_;
  ComponentTypes types_;
  std::unique_ptr<TweenRunner> tweens_;

  std::vector<SceneDefinition> scenes_;
  int activeSceneIndex_ = -1;
  int activeSceneSerial_ = 0;
  int loadingFrames_ = 2;
  std::shared_ptr<SceneLoad> pendingLoad_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Ref<SceneObject>> pendingDestroy_;

  std::vector<Component*> components_;  // creation order; destroyed ones are null until compacted
  std::size_t deadComponents_ = 0;
  // Positions in components_ of the components whose class overrides each per-frame hook, in
  // creation order: the fixed, per-frame and late steps walk these, not every component.
  std::vector<std::size_t> fixedUpdaters_, updaters_, lateUpdaters_;
  std::uint64_t componentsVersion_ = 0;
  std::vector<Component*> builtComponents_;  // created inside the open build scope
  int buildDepth_ = 0;
  int iterating_ = 0;  // compaction waits while components_ is being walked

  double time_ = 0;
  double deltaTime_ = 0;
  double fixedAccumulator_ = 0;
  std::uint64_t frame_ = 0;
  int targetFrameRate_ = -1;  // -1: not set (the engine then runs at 30)
  int fixedFrameRate_ = 0;
  int sleepTimeout_ = 0;
  std::vector<InputAction> pendingInput_;
  std::unordered_set<int> keysDown_;
  bool quitRequested_ = false;
  TrackingKit* kit_ = nullptr;
  std::shared_ptr<LocalizationTable> localization_;
};

}  // namespace ll
