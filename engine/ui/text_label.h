#pragma once
// A text label. No text shows as empty.

#include <optional>
#include <string>

#include "engine/component/component.h"
#include "engine/math/color.h"

namespace ll {

class TextLabel : public Component {
  LL_COMPONENT(TextLabel)

 public:
  std::optional<std::string> text;
  Color color;

  std::string shownText() const { return text.value_or(std::string()); }
  void describe(Members& m) override {
    m.field("text", text);
    m.field("color", color);
  }
};

}  // namespace ll
