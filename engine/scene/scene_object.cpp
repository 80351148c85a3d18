/*
 * Maintains a tree of objects whose poses and activity depend on their parents. Poses are stored
 * locally; a world read composes them up the chain, and a world setter converts back through the
 * parent's pose. Activity is cached instead, so setActive() and setParent() both end in
 * refreshActivity(), which settles the flags of the subtree before the application syncs the
 * components. An object without a parent sits in the application's root list, and siblingList()
 * hides that difference from the code that reorders or moves objects.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/application.h"
#include "engine/component/members.h"

namespace ll {

SceneObject::SceneObject(Application& app, std::string name) : app_(&app), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components go first, while the object they point at is still whole.
  while (!components_.empty()) components_.pop_back();
}

// The back pointer is set and the component stored before registration, so the application
// receives one that already knows its object. The reference is taken first because the move
// empties the pointer.
void SceneObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  app_->registerComponent(c);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActivity();
}

// Components are held by Ref because a hook may destroy some of those still waiting; these then
// read as null and are skipped. The raw object pointers are used only before the first hook runs.
void SceneObject::refreshActivity() {
  std::vector<SceneObject*> changed;
  collectActivityChanges(parent_ ? parent_->activeInHierarchy_ : true, changed);
  // Hooks run after every flag is settled, so each one sees the whole subtree's new state.
  std::vector<Ref<Component>> affected;
  for (SceneObject* o : changed) {
    for (auto& c : o->components_) affected.emplace_back(c.get());
  }
  for (auto& c : affected) {
    if (Component* component = c.get()) app_->syncActivity(*component);
  }
}

// Visits the whole subtree, parents before children. Switching an object on under an inactive
// parent changes no effective flag, so nothing is collected and no component is synced.
void SceneObject::collectActivityChanges(bool parentActive, std::vector<SceneObject*>& changed) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    changed.push_back(this);
  }
  for (SceneObject* child : children_) child->collectActivityChanges(activeInHierarchy_, changed);
}

std::vector<SceneObject*>& SceneObject::siblingList() { return parent_ ? parent_->children_ : app_->roots_; }

std::size_t SceneObject::siblingCount() const {
  return parent_ ? parent_->children_.size() : app_->roots_.size();
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : app_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<int>(it - list.begin());
}

void SceneObject::setSiblingIndex(int index) {
  auto& list = siblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The range is taken after the erase: with three siblings, index 9 becomes 2, which is last
  // place.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

const SceneObject& SceneObject::root() const { return const_cast<SceneObject*>(this)->root(); }

// Only the root's serial counts, so a child's own stored value may be stale.
int SceneObject::sceneSerial() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->sceneSerial_;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // A cycle would make the walks up the parent chain endless. These checks come before any change,
  // so a throw leaves the tree as it was.
  if (parent == this || (parent && parent->isDescendantOf(*this))) {
    throw std::logic_error("cannot move '" + path() + "' under itself or one of its descendants");
  }
  if (parent && &parent->app() != app_) throw std::logic_error("cannot parent across applications");
  // The world pose and the scene serial depend on the old parent chain, so they are read before
  // parent_ changes.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  const int serial = sceneSerial();

  auto& from = siblingList();
  // siblingList() follows parent_: it gives the old list here and the new one after the assignment
  // below.
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  siblingList().push_back(this);
  // A new root has no parent to take a scene from, so it keeps the scene it was in.
  if (!parent_) sceneSerial_ = serial;

  if (keepWorldPose) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    setLossyScale(worldScale);
  }
  refreshActivity();
}

Vec3 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void SceneObject::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat SceneObject::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void SceneObject::setRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
  // stops rounding errors from building up.
  localRotation_ = normalized(parent_ ? inverse(parent_->rotation()) * world : world);
}

Vec3 SceneObject::lossyScale() const { return parent_ ? scaled(parent_->lossyScale(), localScale_) : localScale_; }

void SceneObject::setLossyScale(Vec3 world) {
  localScale_ = parent_ ? divided(world, parent_->lossyScale()) : world;
}

SceneObject::WorldPose SceneObject::worldPose() const {
  if (!parent_) return {localPosition_, localRotation_, localScale_};
  const WorldPose p = parent_->worldPose();
  return {p.position + p.rotation * scaled(p.scale, localPosition_), p.rotation * localRotation_,
          scaled(p.scale, localScale_)};
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  const WorldPose w = worldPose();
  return w.position + w.rotation * scaled(w.scale, local);
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
  const WorldPose w = worldPose();
  // Undoes transformPoint() in reverse order: move, unrotate, unscale. With an unrotated object at
  // x = 10 and scale 2, local x = 1 maps to 12, and 12 maps back to (12 - 10) / 2 = 1.
  return divided(inverse(w.rotation) * (world - w.position), w.scale);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject* SceneObject::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return findChildPath(nameOrPath);
  for (SceneObject* child : children_) {
    if (child->name_ == nameOrPath) return child;
    if (SceneObject* found = child->find(nameOrPath)) return found;
  }
  return nullptr;
}

// A path takes each step among direct children only, trying every child of that name.
SceneObject* SceneObject::findChildPath(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view step = path.substr(0, slash);
  // "A/B/C" splits into "A" and "B/C". An empty rest ends the search, so "A/" finds the same child
  // as "A" once it gets here.
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (SceneObject* child : children_) {
    if (child->name_ != step) continue;
    if (rest.empty()) return child;
    if (SceneObject* found = child->findChildPath(rest)) return found;
  }
  return nullptr;
}

// The getters capture this and read when called, so they must not outlive the object. "active"
// reports the effective flag, not the object's own one.
void SceneObject::describe(Members& m) {
  m.property("active", [this] { return Value(activeInHierarchy_); });
  m.property("activeSelf", [this] { return Value(activeSelf_); });
  m.property("activeInHierarchy", [this] { return Value(activeInHierarchy_); });
  m.property("name", [this] { return Value(name_); });
  m.property("tag", [this] { return Value(tag_); });
  m.property("localPosition", [this] { return Value(localPosition_); });
  m.property("localScale", [this] { return Value(localScale_); });
  m.property("localEulerAngles", [this] { return Value(localEulerAngles()); });
  m.property("position", [this] { return Value(position()); });
  m.property("eulerAngles", [this] { return Value(toEuler(rotation())); });
  m.property("parent", [this] { return Value(Ref<SceneObject>(parent_)); });
  m.property("childCount", [this] { return Value(static_cast<double>(children_.size())); });
  m.property("siblingIndex", [this] { return Value(siblingIndex()); });
}

}  // namespace ll
