#pragma once
// The pieces every level board is made of: animators with their node switch, pictures and labels
// that fade in with the board, message panels hidden until a state shows them, answer buttons.

#include <stdexcept>
#include <string>

#include "content/scene_animators.h"
#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/ui/active_switch.h"

namespace ll::content {

struct BoardBuilder {
  Application& app;
  SceneObject& content;
  Component& controller;  // the level's controller, which the board's controls call
  const ContentFiles& files;
  LevelFades& fades;

  // An animator playing `controllerName`, with the switch its states show and hide nodes through.
  StateAnimator& animator(SceneObject& o, const char* controllerName) {
    auto& a = o.addComponent<StateAnimator>();
    a.controller = sceneAnimator(*files.animators, files.dir + "/animators", controllerName);
    o.addComponent<ActiveSwitch>();
    return a;
  }
  SceneObject& fadedPicture(SceneObject& parent, const char* name, const std::string& art, bool active = true) {
    SceneObject& o = picture(app, parent, name, art, active);
    fades.images.emplace_back(o.getComponent<Image>());
    return o;
  }
  SceneObject& fadedLabel(SceneObject& parent, const char* name, const char* key) {
    SceneObject& o = label(app, parent, name, key);
    fades.texts.emplace_back(o.getComponent<TextLabel>());
    return o;
  }
  // A message panel with its text, hidden until a state shows it.
  SceneObject& message(SceneObject& parent, const char* name, const char* key) {
    SceneObject& panel = fadedPicture(parent, name, "message_panel", false);
    fadedLabel(panel, "Text", key);
    return panel;
  }
  // A labelled button inside its prompt, so it is on screen exactly while the prompt is.
  SceneObject& answer(SceneObject& prompt, const char* name, const char* key, const char* operation) {
    SceneObject& button = fadedLabel(prompt, name, key);
    bindButton(button, controller, operation);
    return button;
  }
};

}  // namespace ll::content
