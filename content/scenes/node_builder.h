#pragma once
// Small helpers that keep the scene builders readable: a node with a picture, a localized label,
// a button bound to an operation.

#include <string>

#include "engine/app/application.h"
#include "engine/localization/localized_label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace ll::content {

inline SceneObject& node(Application& app, SceneObject& parent, std::string name, bool active = true) {
  SceneObject& o = app.createObject(std::move(name), &parent);
  o.setActive(active);
  return o;
}

// A UI node showing a picture of the content's artwork.
inline SceneObject& picture(Application& app, SceneObject& parent, std::string name, std::string picture,
                            bool active = true) {
  SceneObject& o = node(app, parent, std::move(name), active);
  o.setUiRect(true);
  o.addComponent<Image>().picture = std::move(picture);
  return o;
}

// A text label whose text follows the localization table.
inline SceneObject& label(Application& app, SceneObject& parent, std::string name, std::string key) {
  SceneObject& o = node(app, parent, std::move(name));
  o.setUiRect(true);
  o.addComponent<TextLabel>();
  o.addComponent<LocalizedLabel>().key = std::move(key);
  return o;
}

// A button on `o` calling `operation` on `target`.
inline Button& bindButton(SceneObject& o, Component& target, std::string operation, Value argument = {}) {
  Button* button = o.getComponent<Button>();
  if (!button) button = &o.addComponent<Button>();
  button->bind(target, std::move(operation), std::move(argument));
  return *button;
}

}  // namespace ll::content
