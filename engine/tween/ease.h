#pragma once
// Eases: how a tween's progress (0 at its start, 1 at its end) is shaped over its time.
// Every ease maps 0 to 0 and 1 to 1; OutBack overshoots past 1 on its way.
//
// Each ease is one plain function in a table indexed by the enum, so a tween keeps an Ease and
// looks its function up once per step; there is no switch per tween type.

#include <cstddef>
#include <cstdint>

namespace ll {

enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,  // the default: fast at first, slowing into the end
  InOutQuad,
  OutCubic,
  OutBack,  // overshoots the end a little, then settles on it
  InOutSine,
};

inline constexpr std::size_t kEaseCount = 7;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = float (*)(float);

// The function of `ease`, defined on [0, 1].
EaseFunction easeFunction(Ease ease);

// The eased progress at time fraction t; t is clamped to [0, 1] first. Inline, with the default
// ease computed in place (the same expression as its table entry): a frame's tween step calls
// this once per tween, and a call through the table costs more than the ease itself.
inline float evaluateEase(Ease ease, float t) {
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  if (ease == Ease::OutQuad) return t * (2 - t);
  return easeFunction(ease)(t);
}

}  // namespace ll
