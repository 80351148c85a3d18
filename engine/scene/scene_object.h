#pragma once
// A node of the scene: name, tag, active flag, a place in the hierarchy and a local pose.
//
// Objects are created and owned by the Application (see Application::createObject); everyone
// else holds Ref<SceneObject>. An object is active in the scene when it and all its ancestors
// are active. World pose is derived from the parent chain on every read.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component/component.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace ll {

class Application;
class Members;

class SceneObject final : public Object {
 public:
  SceneObject(Application& app, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  Application& app() const { return *app_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  // A UI rectangle laid out by the UI toolkit (dialog panels are found by this).
  bool isUiRect() const { return uiRect_; }
  void setUiRect(bool uiRect) { uiRect_ = uiRect; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Sets the own active flag; components whose activity changes hear of it at once.
  void setActive(bool active);

  SceneObject* parent() const { return parent_; }
  Ref<SceneObject> parentRef() const { return Ref<SceneObject>(parent_); }
  const std::vector<SceneObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t index) const { return *children_.at(index); }
  // Moves this object under `parent` (nullptr: to the root), last among its siblings. With
  // keepWorldPose the world position, rotation and scale stay as they were.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  bool isDescendantOf(const SceneObject& ancestor) const;
  SceneObject& root();
  const SceneObject& root() const;

  int siblingIndex() const;
  void setSiblingIndex(int index);  // clamped to the sibling range
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling() { setSiblingIndex(static_cast<int>(siblingCount()) - 1); }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = normalized(q); }
  Vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { localRotation_ = fromEuler(degrees); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  // World scale as the product of the local scales up the chain (exact without skew).
  Vec3 lossyScale() const;
  void setLossyScale(Vec3 world);
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // "Root/Child/Leaf".
  std::string path() const;
  // The first descendant (depth first, not this object) named `name`, or the object at a relative
  // path "A/B". Inactive objects are found too.
  SceneObject* find(std::string_view nameOrPath) const;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    ref.hooks_ = Component::hooksOf<T>();
    attach(std::move(component));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = true) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* child : children_) {
      if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (SceneObject* child : children_) child->getComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Node members: active, activeSelf, name, tag, localPosition, localScale, position, parent...
  void describe(Members& members);

  std::string debugName() const override { return path(); }
  std::string objectName() const override { return name_; }

  bool pendingDestroy() const { return pendingDestroy_; }
  // The scene the object belongs to (its root's), or kPersistentScene.
  int sceneSerial() const;
  static constexpr int kPersistentScene = -1;

 private:
  friend class Application;
  void attach(std::unique_ptr<Component> component);
  SceneObject* findChildPath(std::string_view path) const;
  std::size_t siblingCount() const;
  std::vector<SceneObject*>& siblingList();
  void refreshActivity();
  void collectActivityChanges(bool parentActive, std::vector<SceneObject*>& changed);

  // World position, rotation and scale, composed root first in one walk up the chain: each step
  // does exactly what position(), rotation() and lossyScale() do for one level, so the results
  // are the same bit for bit, at one step per level where reading the three separately at every
  // level cost steps in the square of the depth.
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  WorldPose worldPose() const;

  Application* app_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool uiRect_ = false;
  bool pendingDestroy_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  int sceneSerial_ = 0;     // meaningful on roots
  std::size_t storeIndex_ = 0;  // position in the application's object store
};

}  // namespace ll
