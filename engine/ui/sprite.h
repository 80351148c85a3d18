#pragma once
// A 2D picture drawn in the scene (not on the UI canvas), with a colour and alpha.

#include <string>

#include "engine/component/component.h"
#include "engine/math/color.h"

namespace ll {

class Sprite : public Component {
  LL_COMPONENT(Sprite)

 public:
  std::string picture;
  Color color;

  void describe(Members& m) override {
    m.field("picture", picture);
    m.field("color", color);
  }
};

}  // namespace ll
