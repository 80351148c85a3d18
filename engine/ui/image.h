#pragma once
// A UI image: a picture (by name, from the content's artwork), a colour with alpha and a fill amount.

#include <string>

#include "engine/component/component.h"
#include "engine/math/color.h"

namespace ll {

class Image : public Component {
  LL_COMPONENT(Image)

 public:
  std::string picture;
  Color color;
  float fillAmount = 1;  // 0..1

  void setAlpha(float alpha) { color.a = alpha; }
  void describe(Members& m) override {
    m.field("picture", picture);
    m.field("color", color);
    m.field("fillAmount", fillAmount);
  }
};

}  // namespace ll
