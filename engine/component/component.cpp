/*
 * Links a component to its owning object: application, log and routine scheduler are all reached
 * through object_, so those calls need an attached component. Enabling and routine starts are
 * handed on to the application's shared state. The naming methods also work while detached.
 */
#include "engine/component/component.h"

#include "engine/app/application.h"
#include "engine/scene/scene_object.h"

namespace ll {

// The copy starts detached and not yet created, so its lifecycle begins afresh; of this class's
// fields, just the enabled flag and hook mask carry over.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), hooks_(other.hooks_) {}

Component::~Component() = default;

Ref<SceneObject> Component::objectRef() const { return Ref<SceneObject>(object_); }

Application& Component::app() const { return object_->app(); }

Log& Component::log() const { return object_->app().log(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment, only the flag changes.
  if (object_) object_->app().syncActivity(*this);
}

void Component::startRoutine(TimedRoutine routine) {
  Application& application = app();
  if (!object_->activeInHierarchy()) {
    // Nothing would ever resume it, and deactivation has already ended its siblings.
    application.log().error(debugName() + ": cannot start a routine while '" + object_->name() +
                            "' is inactive; activate the object first");
    return;
  }
  application.routines().start(*this, std::move(routine), application.time(), application.frameCount());
}

void Component::stopAllRoutines() { app().routines().stopAll(*this); }

std::string Component::debugName() const {
  return std::string(typeName()) + " on " + (object_ ? object_->path() : std::string("(detached)"));
}

std::string Component::objectName() const { return object_ ? object_->name() : std::string(); }

}  // namespace ll
