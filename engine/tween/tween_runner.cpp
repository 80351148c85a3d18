#include <cstddef>

#include "engine/tween/tween_runner.h"

namespace ll {

void TweenRunner::update(double) {}

}  // namespace ll
