/*
 * Gives the number of floats each op owns in a path's flat argument list, which is how encodeItem
 * splits that list.
 */
#include "screen/draw_list.h"

namespace ll::screen {

int Path::arguments(PathOp op) {
  switch (op) {
    case PathOp::Move: return format::path::moveArgs;
    case PathOp::Line: return format::path::lineArgs;
    case PathOp::Arc: return format::path::arcArgs;
    case PathOp::Ellipse: return format::path::ellipseArgs;
    case PathOp::RoundRect: return format::path::roundRectArgs;
    case PathOp::Rect: return format::path::rectArgs;
    case PathOp::Close: return format::path::closeArgs;
  }
  // Only a value outside the enum gets here.
  return 0;
}

}  // namespace ll::screen
