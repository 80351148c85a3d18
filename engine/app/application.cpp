/*
 * Owns the objects, scenes and component order of a running application and drives them frame by
 * frame. registerComponent gives a component its slot in components_, and syncActivity brings its
 * created and enabled hooks in line with its object, at once or when the outermost build scope
 * closes. runFrame then goes through its steps in a fixed order, from time and input to
 * destruction. Hooks may create, destroy or load things at any of these points, so the loops work
 * from saved counts, swapped-out lists and Refs, and destroyed components leave null slots until
 * compactComponents removes them.
 */
#include "engine/app/application.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/guard.h"
#include "engine/tracking/tracking_kit.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace ll {

namespace {
// Frame times such as 1/30 are not exact in binary; without this slack a fixed step that is just
// due could slip to the next frame.
constexpr double kTimeTolerance = 1e-6;
}

Application::Application() : routines_(log_), types_(*this), tweens_(std::make_unique<TweenRunner>()) {
  registry_.setLog(&log_);
  tweens_->setLog(&log_);
  // Log times follow the application's own clock, which runFrame moves on, not the wall clock.
  log_.setClock([this] { return time_; });
}

Application::~Application() {
  // Routines first (they point at components), then the objects, children before parents.
  routines_.clear();
  while (!roots_.empty()) destroyNow(*roots_.back());
  objects_.clear();
}

// --- scenes -------------------------------------------------------------------------------------

void Application::start(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
  }
  // Replaces the scene within this call, unlike loadSceneAsync, which waits for a later runFrame.
  replaceScene(buildIndex);
}

const std::string& Application::activeSceneName() const {
  // A static empty string, so that a reference can be returned while no scene is active.
  static const std::string none;
  return activeSceneIndex_ >= 0 ? scenes_[static_cast<std::size_t>(activeSceneIndex_)].name : none;
}

std::shared_ptr<SceneLoad> Application::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    throw std::out_of_range("no scene with build index " + std::to_string(buildIndex) + " in the scene list");
  }
  // A newer request takes the place of one still waiting; the scene of the earlier request is then
  // not loaded.
  pendingLoad_ = std::make_shared<SceneLoad>();
  pendingLoad_->buildIndex = buildIndex;
  // Asked for in frame 10 with 2 loading frames, the load completes at the start of frame 12. With
  // 0 it completes in the next runFrame, since the check comes after the frame count goes up.
  pendingLoad_->readyFrame = frame_ + static_cast<std::uint64_t>(loadingFrames_);
  return pendingLoad_;
}

void Application::keepAcrossSceneLoads(SceneObject& object) {
  SceneObject& root = object.root();
  // The mark goes on the root because replaceScene compares only the serials of roots; the whole
  // tree around the object is therefore kept.
  root.sceneSerial_ = SceneObject::kPersistentScene;
}

void Application::completeSceneLoad() {
  if (!pendingLoad_ || frame_ < pendingLoad_->readyFrame) return;
  // Taken out of pendingLoad_ first, so a load requested by a hook or by the new scene's build is
  // kept for a later frame.
  std::shared_ptr<SceneLoad> load = std::move(pendingLoad_);
  replaceScene(load->buildIndex);
  load->isDone = true;
}

void Application::replaceScene(int buildIndex) {
  const int oldSerial = activeSceneSerial_;
  // Collected before anything is destroyed, because destroyNow edits roots_. The Refs made from
  // the list skip a root that another root's hooks have already destroyed.
  std::vector<SceneObject*> doomed;
  for (SceneObject* root : roots_) {
    if (root->sceneSerial_ == oldSerial) doomed.push_back(root);
  }
  std::vector<Ref<SceneObject>> refs(doomed.begin(), doomed.end());
  for (auto& r : refs) {
    if (SceneObject* o = r.get()) destroyNow(*o);
  }
  // Raised before the build, so that the new scene's objects carry a serial of their own and the
  // next replacement finds them.
  ++activeSceneSerial_;
  activeSceneIndex_ = buildIndex;
  // Holds back the components' hooks until the whole scene is built; they run when this scope
  // closes at the end of the function, before the load is marked done.
  BuildScope scope(*this);
  scenes_[static_cast<std::size_t>(buildIndex)].build(*this);
}

// --- objects ------------------------------------------------------------------------------------

SceneObject& Application::createObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *object;
  registry_.add(o);
  // Remembers the place in objects_ so that destroyNow can remove the object without a search; it
  // must be updated whenever the object moves there.
  o.storeIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  o.sceneSerial_ = activeSceneSerial_;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(&o);
  }
  return o;
}

SceneObject* Application::findObject(std::string_view name) const {
  // Roots are tried in list order, so with equal names a match in or under an earlier root wins.
  for (SceneObject* root : roots_) {
    if (root->name() == name) return root;
    if (SceneObject* found = root->find(name)) return found;
  }
  return nullptr;
}

SceneObject& Application::copyTree(const SceneObject& original, SceneObject* parent, RefRemap& remap,
                                   std::vector<Component*>& copies) {
  SceneObject& copy = createObject(original.name(), parent);
  copy.tag_ = original.tag_;
  copy.uiRect_ = original.uiRect_;
  copy.localPosition_ = original.localPosition_;
  copy.localRotation_ = original.localRotation_;
  copy.localScale_ = original.localScale_;
  copy.activeSelf_ = original.activeSelf_;
  // createObject took this value from the parent alone; the original's own active flag has to be
  // counted in before components are attached.
  copy.activeInHierarchy_ = original.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
  remap.add(original, copy);
  for (const auto& component : original.components_) {
    std::unique_ptr<Component> clone = component->clone();
    remap.add(*component, *clone);  // the id is taken from the original; the clone registers below
    Component& c = *clone;
    copy.attach(std::move(clone));
    copies.push_back(&c);
  }
  // Recursion gathers the copies of the entire subtree in one list and one remap, parents before
  // children.
  for (SceneObject* child : original.children_) copyTree(*child, &copy, remap, copies);
  return copy;
}

SceneObject& Application::copyObject(const SceneObject& original, SceneObject* parent) {
  RefRemap remap;
  std::vector<Component*> copies;
  SceneObject* result;
  {
    BuildScope scope(*this);  // hooks wait until every reference points at the copies
    result = &copyTree(original, parent, remap, copies);
    // A second pass, because a reference may point at an object copied later in the tree; only
    // after copyTree returns does remap know every pair.
    for (Component* c : copies) {
      Members members;
      c->describe(members);
      for (const Member& m : members.list()) {
        if (m.remap) m.remap(remap);
      }
    }
  }
  return *result;
}

void Application::destroy(SceneObject& object) {
  // The flag keeps an object from being queued twice. Until runDestruction reaches it, the object
  // stays in its lists and can still be used.
  if (object.pendingDestroy_) return;
  object.pendingDestroy_ = true;
  pendingDestroy_.emplace_back(object);
}

// Tears down in a fixed order: this object's hooks and routines, its children, its list entries,
// then its memory. The hooks run while the object is still linked to its parent and children.
void Application::destroyNow(SceneObject& object) {
  object.pendingDestroy_ = true;
  Ref<SceneObject> self(object);
  for (auto& c : object.components_) {
    Component& component = *c;
    if (component.notifiedEnabled_) {
      // Cleared before the hook, so that a change of activity made inside it does not send
      // onDisabled a second time.
      component.notifiedEnabled_ = false;
      guardedCall(component, [&] { component.onDisabled(); });
    }
    routines_.stopAll(component);
    // A component whose object was not yet active has had no onCreated, so it gets no onDestroyed
    // either.
    if (component.created_) guardedCall(component, [&] { component.onDestroyed(); });
    routines_.stopAll(component);  // also what the last hook may have started
  }
  if (!self) return;  // a hook destroyed it already
  while (!object.children_.empty()) destroyNow(*object.children_.back());

  // An object is once in its sibling list; searched from the end, where teardown and subtree
  // destruction take objects from, so that destroying N siblings costs N steps, not N squared.
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  if (auto it = std::find(siblings.rbegin(), siblings.rend(), &object); it != siblings.rend()) {
    // A reverse iterator's base lies one past its element, so next(it).base() is the forward
    // iterator to the object itself.
    siblings.erase(std::next(it).base());
  }
  if (!object.components_.empty()) ++componentsVersion_;
  for (auto& c : object.components_) {
    // The slot is emptied, not erased: the updater lists and the running loops hold indexes into
    // components_, which erasing would shift.
    components_[c->orderIndex_] = nullptr;
    ++deadComponents_;
    // Inside a build scope the component may still await its hooks; left in the list, endBuild
    // would make a Ref from a dangling pointer.
    std::erase(builtComponents_, c.get());
  }
  // Swap-remove from the store; the unique_ptr's destruction unregisters object and components.
  std::size_t index = object.storeIndex_;
  std::unique_ptr<SceneObject> doomed = std::move(objects_[index]);
  // Removing index 1 from A, B, C, D moves D into slot 1 and sets its storeIndex_ to 1. The last
  // object needs only the pop.
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->storeIndex_ = index;
  }
  objects_.pop_back();
  doomed.reset();
}

// --- components ---------------------------------------------------------------------------------

void Application::registerComponent(Component& component) {
  registry_.add(component);
  // The index is the creation order. Indexes only grow as they are appended, so each updater list
  // stays in that order too.
  component.orderIndex_ = components_.size();
  components_.push_back(&component);
  if (component.hooks_ & Component::kFixedUpdate) fixedUpdaters_.push_back(component.orderIndex_);
  if (component.hooks_ & Component::kUpdate) updaters_.push_back(component.orderIndex_);
  if (component.hooks_ & Component::kLateUpdate) lateUpdaters_.push_back(component.orderIndex_);
  ++componentsVersion_;
  if (buildDepth_ > 0) {
    builtComponents_.push_back(&component);
  } else {
    syncActivity(component);
  }
}

void Application::endBuild() {
  if (--buildDepth_ > 0) return;
  std::vector<Ref<Component>> built(builtComponents_.begin(), builtComponents_.end());
  // Emptied before the hooks run: syncActivity passes over listed components while a scope is
  // open, and a hook may open a scope that fills this list anew.
  builtComponents_.clear();
  for (auto& c : built) {
    if (Component* component = c.get()) syncActivity(*component);
  }
}

// Compares what a component has been told with its present state and calls only the hooks that are
// due, so repeated calls without a change do nothing. Each hook may destroy the component, hence
// the checks of alive.
void Application::syncActivity(Component& component) {
  if (buildDepth_ > 0 && std::find(builtComponents_.begin(), builtComponents_.end(), &component) !=
                             builtComponents_.end()) {
    return;  // its turn comes when the build scope closes
  }
  SceneObject& object = *component.object_;
  if (object.pendingDestroy_ && !object.activeInHierarchy_) return;
  Ref<Component> alive(component);
  if (object.activeInHierarchy_ && !component.created_) {
    // Set before the hook, so that a nested call cannot run onCreated twice.
    component.created_ = true;
    guardedCall(component, [&] { component.onCreated(); });
    if (!alive) return;
  }
  // Worked out after onCreated, which may have disabled the component or deactivated its object.
  const bool want = component.created_ && component.enabled_ && object.activeInHierarchy_;
  if (want != component.notifiedEnabled_) {
    component.notifiedEnabled_ = want;
    guardedCall(component, [&] { want ? component.onEnabled() : component.onDisabled(); });
    if (!alive) return;
  }
  // Routines end with the object's activity; disabling only the component leaves them running.
  if (!object.activeInHierarchy_) routines_.stopAll(component);
}

void Application::compactComponents() {
  // Waits for at least 64 empty slots that make up a quarter of the list: 70 of 300 is too few
  // (280 < 300), 75 is enough. While a loop is running, the indexes must not move.
  if (iterating_ > 0 || deadComponents_ < 64 || deadComponents_ * 4 < components_.size()) return;
  // Keeps the order of the remaining components, so creation order survives the renumbering below.
  std::erase(components_, nullptr);
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    c.orderIndex_ = i;
    if (c.hooks_ & Component::kFixedUpdate) fixedUpdaters_.push_back(i);
    if (c.hooks_ & Component::kUpdate) updaters_.push_back(i);
    if (c.hooks_ & Component::kLateUpdate) lateUpdaters_.push_back(i);
  }
  deadComponents_ = 0;
}

LocalizationTable& Application::localization() const {
  if (!localization_) throw std::logic_error("no localization table is loaded; set one with setLocalization");
  return *localization_;
}

// --- frame --------------------------------------------------------------------------------------

template <class F>
void Application::frameCall(Component& component, FrameHook hook, F&& body) {
  std::string& last = component.frameFailure_[hook];
  try {
    body();
    // A success forgets the failure, so the same error is logged again if it returns after a good
    // frame.
    if (!last.empty()) last.clear();
  } catch (...) {
    // A reference the scene left unset fails the same way every frame: one line says so.
    std::string failure = exceptionText(std::current_exception());
    if (failure == last) return;
    last = std::move(failure);
    logEscaped(log_, component.debugName(), std::current_exception());
  }
}

double Application::frameDuration() const {
  // A positive fixed rate wins over the target rate: fixed 0 and target 60 give 1/60 s, and with
  // neither positive the default rate applies.
  int rate = fixedFrameRate_ > 0 ? fixedFrameRate_ : targetFrameRate_;
  if (rate <= 0) rate = kDefaultFrameRate;
  return 1.0 / rate;
}

void Application::runFrame() {
  // 1. time
  keysDown_.clear();
  // The step comes from the configured rate, not from measured time, so a slow frame does not
  // lengthen it.
  deltaTime_ = frameDuration();
  time_ += deltaTime_;
  ++frame_;
  completeSceneLoad();

  // 2. tracking kit
  if (kit_) guarded(log_, "tracking kit", [&] { kit_->raiseEvents(*this); });

  // 3. input
  deliverInput();

  // 4. fixed steps
  fixedAccumulator_ += deltaTime_;
  // Runs as many steps as the gathered time covers, perhaps none, and carries the rest over to the
  // next frame.
  while (fixedAccumulator_ + kTimeTolerance >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    ++iterating_;
    // Only the components whose class has a fixed step; in creation order, as every list.
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[fixedUpdaters_[i]];
      // A null slot is a destroyed component. firstActivated_ is set in step 5, so a new component
      // gets its first fixedUpdate in a later frame.
      if (c && c->notifiedEnabled_ && c->firstActivated_) frameCall(*c, kFixedHook, [&] { c->fixedUpdate(); });
    }
    --iterating_;
  }

  // 5. first activation, then per-frame calls
  runFirstActivationAndUpdate();

  // 6. routines
  routines_.resumeDue(time_, frame_);

  // 7. tweens
  tweens_->update(deltaTime_);

  // 8. late calls, end of frame, destruction
  runLateUpdate();
  routines_.resumeEndOfFrame(time_, frame_);
  runDestruction();
  compactComponents();
}

void Application::deliverInput() {
  std::vector<InputAction> actions;
  // Input queued by a handler during delivery lands in the emptied list and waits for the next
  // frame.
  actions.swap(pendingInput_);
  for (InputAction& action : actions) {
    auto ignore = [&](const std::string& why) {
      if (action.ignored) action.ignored(why);
    };
    if (action.kind == InputAction::Kind::Key) {
      // The key counts as down for this frame only; runFrame clears the set at the start of the
      // next.
      keysDown_.insert(action.key);
      continue;
    }
    SceneObject* node = action.node.get();
    if (!node) {
      ignore("the node is gone");
      continue;
    }
    if (!node->activeInHierarchy()) {
      ignore("'" + node->path() + "' is not active in the scene");
      continue;
    }
    if (action.kind == InputAction::Kind::Tap) {
      Button* button = node->getComponent<Button>();
      if (!button || !button->isActiveAndEnabled()) {
        ignore("'" + node->path() + "' has no enabled button");
      } else if (!button->interactable) {
        ignore("the button of '" + node->path() + "' is not interactable");
      } else {
        // Guarded one by one, so a handler that throws does not keep the remaining actions from
        // being delivered.
        guardedCall(*button, [&] { button->press(); });
      }
    } else {
      Toggle* toggle = node->getComponent<Toggle>();
      if (!toggle || !toggle->isActiveAndEnabled()) {
        ignore("'" + node->path() + "' has no enabled toggle");
      } else if (!toggle->interactable) {
        ignore("the toggle of '" + node->path() + "' is not interactable");
      } else {
        guardedCall(*toggle, [&] { toggle->setIsOn(action.value); });
      }
    }
  }
}

void Application::runFirstActivationAndUpdate() {
  ++iterating_;
  // Only components that exist when the step begins take part; later ones wait for next frame.
  const std::size_t count = components_.size();
  const std::size_t updaters = updaters_.size();  // the same components, those with an update
  // A pass of its own before the updates, so every onFirstActivated due in this frame has run
  // before the first update.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->notifiedEnabled_ && !c->firstActivated_) {
      c->firstActivated_ = true;
      guardedCall(*c, [&] { c->onFirstActivated(); });
    }
  }
  for (std::size_t i = 0; i < updaters; ++i) {
    Component* c = components_[updaters_[i]];
    if (c && c->notifiedEnabled_ && c->firstActivated_) frameCall(*c, kUpdateHook, [&] { c->update(); });
  }
  --iterating_;
}

void Application::runLateUpdate() {
  ++iterating_;
  const std::size_t count = lateUpdaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[lateUpdaters_[i]];
    // Components added during this frame's updates, routines or tweens may be in the list, but
    // firstActivated_ holds them back until the next frame.
    if (c && c->notifiedEnabled_ && c->firstActivated_) frameCall(*c, kLateHook, [&] { c->lateUpdate(); });
  }
  --iterating_;
}

void Application::runDestruction() {
  // Repeats because onDestroyed hooks may queue further objects, which then go in the same frame.
  // The Refs skip an object already destroyed along with its parent.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<SceneObject>> batch;
    batch.swap(pendingDestroy_);
    for (auto& r : batch) {
      if (SceneObject* o = r.get()) destroyNow(*o);
    }
  }
}

}  // namespace ll
