/*
 * Builds the view for the session page or for a camera picture, starting from the defaults and
 * setting what differs.
 */
#include "screen/view.h"

#include <algorithm>

namespace ll::screen {

View sessionPageView() {
  View view;
  view.backdrop = true;
  return view;
}

View cameraView(float width, float height, double fx, double fy, double cx, double cy, double skew,
                double imageWidth, double imageHeight) {
  View view;
  view.width = width;
  view.height = height;
  view.cameraLens = true;
  view.fx = fx;
  view.fy = fy;
  view.cx = cx;
  view.cy = cy;
  view.skew = skew;
  if (imageWidth > 0 && imageHeight > 0) {
    // The larger ratio fills the picture: a 640 x 480 image on 1280 x 720 scales by 2, and cropTop
    // becomes -120.
    view.cropScale = std::max(width / imageWidth, height / imageHeight);
    view.cropLeft = (width - imageWidth * view.cropScale) / 2;
    view.cropTop = (height - imageHeight * view.cropScale) / 2;
  }
  view.uiScale = std::min(width, height) / std::min(kDesignWidth, kDesignHeight);
  return view;
}

}  // namespace ll::screen
