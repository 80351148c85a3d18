// Renders synthetic camera frames: background, items warped by their poses, then the frame's effects.

#include "synth/synthetic_video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "camera/faces/item_face.h"
#include "content/card_layout.h"
#include "content/kit_items.h"

namespace ll::camera::synth {

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The slope is 0 at both ends, so an item eases out of one keyframe and comes to rest at the next;
// a quarter of the way in time is about 0.16 of the way in pose.
double smoothstep(double t) { return t * t * (3 - 2 * t); }

// Angles are mixed as plain numbers, without wrapping: halfway from 350 to 10 degrees is 180. To
// turn through 0, write the second key as 370.
ItemPose lerp(const ItemPose& a, const ItemPose& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return {{mix(a.centre.x, b.centre.x), mix(a.centre.y, b.centre.y)}, mix(a.height, b.height),
          mix(a.roll, b.roll), mix(a.tiltX, b.tiltX), mix(a.tiltY, b.tiltY)};
}

// The upper bound is exclusive, so the defaults give 20 to 234. The braces fix the order of the
// three draws, which keeps a seed's colours the same from one compiler to another.
cv::Scalar randomColour(cv::RNG& rng, int low = 20, int high = 235) {
  return {static_cast<double>(rng.uniform(low, high)), static_cast<double>(rng.uniform(low, high)),
          static_cast<double>(rng.uniform(low, high))};
}

// Mottled texture at three scales under random shapes, strokes and lettering: enough corners and
// edges that a detector finds plenty to (wrongly) match.
cv::Mat clutter(cv::Size size, std::uint64_t seed) {
  // Every draw below comes from this one generator in a fixed order, so adding, removing or moving
  // a draw changes the rest of the picture for the same seed.
  cv::RNG rng(seed);
  cv::Mat sum(size, CV_32FC3, cv::Scalar::all(0));
  const cv::Scalar base = randomColour(rng, 70, 190);
  sum += base;
  // Mostly light and shade, a little colour: a desk, a table cloth, a wall.
  for (int cell : {64, 16, 4}) {
    // One random value per cell, enlarged to the full size below, gives soft patches about as wide
    // as the cell. A 640 x 480 canvas uses grids of 10 x 7, 40 x 30 and 160 x 120; the floor of 2
    // keeps tiny canvases from getting an empty grid.
    const cv::Size gridSize(std::max(2, size.width / cell), std::max(2, size.height / cell));
    cv::Mat shade(gridSize, CV_32FC1), tint(gridSize, CV_32FC3), grid;
    rng.fill(shade, cv::RNG::NORMAL, 0, cell == 4 ? 10 : 22);
    rng.fill(tint, cv::RNG::NORMAL, 0, cell == 4 ? 3 : 8);
    // Copies the grey value into all three channels, so that shade changes brightness alone and
    // tint adds the little colour.
    cv::cvtColor(shade, grid, cv::COLOR_GRAY2BGR);
    grid += tint;
    cv::Mat up;
    cv::resize(grid, up, size, 0, 0, cv::INTER_CUBIC);
    sum += up;
  }
  cv::Mat image;
  sum.convertTo(image, CV_8UC3);

  // One shape for every 4000 pixels: a 640 x 480 canvas gets 76.
  const int shapes = std::max(10, size.area() / 4000);
  for (int i = 0; i < shapes; ++i) {
    const cv::Point at(rng.uniform(0, size.width), rng.uniform(0, size.height));
    const cv::Scalar colour = randomColour(rng);
    switch (rng.uniform(0, 5)) {
      case 0: {  // a turned rectangle, filled
        const cv::RotatedRect box(at, cv::Size2f(rng.uniform(10.f, 120.f), rng.uniform(10.f, 90.f)),
                                  rng.uniform(0.f, 180.f));
        cv::Point2f p[4];
        box.points(p);
        std::vector<cv::Point> poly(p, p + 4);
        cv::fillConvexPoly(image, poly, colour, cv::LINE_AA);
        break;
      }
      case 1:
        cv::circle(image, at, rng.uniform(4, 50), colour, rng.uniform(0, 2) ? -1 : rng.uniform(1, 5),
                   cv::LINE_AA);
        break;
      case 2: {
        const cv::Point to(at.x + rng.uniform(-150, 150), at.y + rng.uniform(-150, 150));
        cv::line(image, at, to, colour, rng.uniform(1, 7), cv::LINE_AA);
        break;
      }
      case 3: {
        std::vector<cv::Point> stroke{at};
        for (int k = 0; k < 5; ++k) {
          stroke.push_back(stroke.back() + cv::Point(rng.uniform(-40, 40), rng.uniform(-40, 40)));
        }
        cv::polylines(image, stroke, false, colour, rng.uniform(1, 4), cv::LINE_AA);
        break;
      }
      default: {
        std::string text;
        const int length = rng.uniform(3, 10);
        for (int k = 0; k < length; ++k) text += static_cast<char>(rng.uniform(0, 2) ? 'A' + rng.uniform(0, 26)
                                                                                    : '0' + rng.uniform(0, 10));
        cv::putText(image, text, at, rng.uniform(0, 8), rng.uniform(0.4, 1.6), colour, rng.uniform(1, 3),
                    cv::LINE_AA);
        break;
      }
    }
  }
  cv::GaussianBlur(image, image, cv::Size(), 0.7);
  return image;
}

double polygonArea(const std::vector<cv::Point2f>& polygon) {
  return polygon.size() < 3 ? 0.0 : std::abs(cv::contourArea(polygon));
}

// Both outlines must be convex, which holds for a flat rectangle seen wholly in front of the
// camera. The last argument makes a polygon lying entirely inside the other count, as an item well
// within the frame does.
double overlapArea(const std::vector<cv::Point2f>& quad, const cv::Rect2f& rect) {
  const std::vector<cv::Point2f> box{rect.tl(), {rect.x + rect.width, rect.y}, rect.br(),
                                     {rect.x, rect.y + rect.height}};
  std::vector<cv::Point2f> common;
  return cv::intersectConvexConvex(quad, box, common, true);
}

cv::Matx33d translation(double x, double y) { return {1, 0, x, 0, 1, y, 0, 0, 1}; }

// The smear of a camera moving during the exposure: every pixel the mean of a line `length` pixels
// long through it. The line is sampled finely and spread over its neighbouring kernel cells, so
// that lengths and directions between whole pixels blur as much as they say.
void lineBlur(cv::Mat& image, double length, double angleDegrees) {
  // The extra cell leaves room for the neighbours at x0 + 1 and y0 + 1. A length of 5 gives half =
  // 4 and a 9 x 9 kernel, while the samples stay within 2.5 cells of its centre.
  const int half = static_cast<int>(std::ceil(length / 2)) + 1;
  cv::Mat kernel = cv::Mat::zeros(2 * half + 1, 2 * half + 1, CV_32F);
  const double a = angleDegrees * std::numbers::pi / 180;
  const int samples = std::max(2, static_cast<int>(std::ceil(length * 8)));
  for (int i = 0; i < samples; ++i) {
    // Takes the middle of each of the equal steps, so t runs evenly between -0.5 and 0.5 and the
    // smear is centred on the pixel.
    const double t = (i + 0.5) / samples - 0.5;
    const double x = half + t * length * std::cos(a), y = half + t * length * std::sin(a);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Each sample's weight of 1 is shared among the four cells around it according to its distance
    // from them.
    kernel.at<float>(y0, x0) += static_cast<float>((1 - fx) * (1 - fy));
    kernel.at<float>(y0, x0 + 1) += static_cast<float>(fx * (1 - fy));
    kernel.at<float>(y0 + 1, x0) += static_cast<float>((1 - fx) * fy);
    kernel.at<float>(y0 + 1, x0 + 1) += static_cast<float>(fx * fy);
  }
  // Makes the weights add up to 1, so the blur keeps the image's brightness.
  kernel /= cv::sum(kernel)[0];
  cv::filter2D(image, image, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
}

// The frame as a camera that sends JPEG shows it: coded and decoded again.
void jpegCoded(cv::Mat& image, int quality) {
  std::vector<uchar> bytes;
  if (!cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, std::clamp(quality, 1, 100)})) {
    throw std::runtime_error("the frame could not be JPEG-coded");
  }
  image = cv::imdecode(bytes, cv::IMREAD_COLOR);
}

}  // namespace

// The keys may come in any order. Before the first and after the last the trajectory returns
// nothing, which truthWithMaps takes as the item being absent.
Trajectory keyframed(std::vector<PoseKey> keys) {
  if (keys.empty()) throw std::invalid_argument("a keyframed trajectory needs at least one keyframe");
  std::sort(keys.begin(), keys.end(), [](const PoseKey& a, const PoseKey& b) { return a.frame < b.frame; });
  return [keys = std::move(keys)](int frame) -> std::optional<ItemPose> {
    if (frame < keys.front().frame || frame > keys.back().frame) return std::nullopt;
    // Finds the first key later than the frame. The range check above means that the first key is
    // not later, so there is always a key before next, and next's frame is strictly greater than
    // that key's, so the division below cannot be by zero.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](int f, const PoseKey& key) { return f < key.frame; });
    // Reached exactly on the last key's frame, which has no later key to mix with.
    if (next == keys.end()) return keys.back().pose;
    const PoseKey& before = *(next - 1);
    const double t = static_cast<double>(frame - before.frame) / (next->frame - before.frame);
    return lerp(before.pose, next->pose, smoothstep(t));
  };
}

// A negative lastFrame means that the item stays for good.
Trajectory still(ItemPose pose, int firstFrame, int lastFrame) {
  return [=](int frame) -> std::optional<ItemPose> {
    if (frame < firstFrame || (lastFrame >= 0 && frame > lastFrame)) return std::nullopt;
    return pose;
  };
}

SyntheticVideo::SyntheticVideo(Scene scene) : scene_(std::move(scene)) {
  if (scene_.frameSize.width <= 0 || scene_.frameSize.height <= 0 || scene_.frameCount < 0) {
    throw std::invalid_argument("a synthetic video needs a positive frame size and a frame count");
  }
  // The distance, in pixels, at which the field of view spans the frame's height: 480 pixels and
  // 60 degrees give 240 / tan(30), about 416.
  focal_ = scene_.frameSize.height / 2.0 / std::tan(radians(scene_.verticalFieldOfView) / 2);
  const Background& bg = scene_.background;
  // The canvas grows on each side only when the background pans, so a pan of (margin, margin)
  // shows its middle.
  const int margin = bg.pan ? std::max(0, bg.panMargin) : 0;
  const cv::Size canvasSize(scene_.frameSize.width + 2 * margin, scene_.frameSize.height + 2 * margin);
  canvas_ = bg.kind == BackgroundKind::Plain ? cv::Mat(canvasSize, CV_8UC3, bg.colour)
                                             : clutter(canvasSize, bg.seed);
  if (scene_.effects) {
    // Drawing fresh Gaussian noise for every frame costs more than the rest of the frame; a frame
    // takes a window of this field at an offset of its own instead, which no tracker can tell
    // from fresh noise.
    cv::RNG rng(scene_.noiseSeed);
    // Twice the frame in each direction, so that a window of the frame's size fits at any offset
    // from 0 up to a whole frame.
    noise_.create(2 * scene_.frameSize.height, 2 * scene_.frameSize.width, CV_32FC3);
    rng.fill(noise_, cv::RNG::NORMAL, 0, 1);
  }
  for (const SceneItem& item : scene_.items) {
    if (item.face.empty() || item.face.type() != CV_8UC3) {
      throw std::invalid_argument("scene item " + item.name + ": its face must be an 8-bit BGR image");
    }
    if (!item.trajectory) throw std::invalid_argument("scene item " + item.name + ": no trajectory");
    Face face;
    // Level 0 shares its pixels with the scene's image, as copying a cv::Mat does not clone them;
    // the caller must not draw on that image afterwards.
    face.levels.push_back(item.face);
    // Each level halves the one before, rounding up, until the shorter side is at most 16: 300 x
    // 200 goes to 150 x 100, 75 x 50, 38 x 25 and 19 x 13. drawItem picks among these.
    while (std::min(face.levels.back().cols, face.levels.back().rows) > 16) {
      cv::Mat half;
      cv::resize(face.levels.back(), half,
                 cv::Size((face.levels.back().cols + 1) / 2, (face.levels.back().rows + 1) / 2), 0, 0,
                 cv::INTER_AREA);
      face.levels.push_back(half);
    }
    // Solid white masks; warped along with the face, they become each frame pixel's share of
    // cover.
    for (const cv::Mat& level : face.levels) face.masks.emplace_back(level.size(), CV_8UC1, cv::Scalar(255));
    faces_.push_back(std::move(face));
  }
}

// The map from the item's unit square ((0,0) its top-left corner, (1,1) its bottom-right) to
// frame pixels: the item stands at depth `focal_`, where one pixel of its size is one pixel of the
// frame, on the ray through its centre pixel, and turns about its centre.
cv::Matx33d SyntheticVideo::itemToFrame(const ItemPose& pose, cv::Size2d itemSize) const {
  const double cr = std::cos(radians(pose.roll)), sr = std::sin(radians(pose.roll));
  const double cx = std::cos(radians(pose.tiltX)), sx = std::sin(radians(pose.tiltX));
  const double cy = std::cos(radians(pose.tiltY)), sy = std::sin(radians(pose.tiltY));
  const cv::Matx33d roll(cr, -sr, 0, sr, cr, 0, 0, 0, 1);
  const cv::Matx33d tiltX(1, 0, 0, 0, cx, sx, 0, -sx, cx);
  const cv::Matx33d tiltY(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
  // The rightmost turn is applied first: tiltY, then tiltX, then the roll in the picture plane.
  // With y down, a positive roll turns clockwise, a positive tiltX brings the lower edge nearer
  // and a positive tiltY takes the right edge further away.
  const cv::Matx33d r = roll * tiltX * tiltY;
  const cv::Vec3d across(r(0, 0) * itemSize.width, r(1, 0) * itemSize.width, r(2, 0) * itemSize.width);
  const cv::Vec3d down(r(0, 1) * itemSize.height, r(1, 1) * itemSize.height, r(2, 1) * itemSize.height);
  const cv::Point2d principal(scene_.frameSize.width / 2.0, scene_.frameSize.height / 2.0);
  const cv::Vec3d centre(pose.centre.x - principal.x, pose.centre.y - principal.y, focal_);
  // Steps back half the width and half the height from the centre to the top left corner, which is
  // the unit square's (0, 0).
  const cv::Vec3d origin = centre - 0.5 * across - 0.5 * down;
  const cv::Matx33d k(focal_, 0, principal.x, 0, focal_, principal.y, 0, 0, 1);
  const cv::Matx33d columns(across[0], down[0], origin[0], across[1], down[1], origin[1], across[2], down[2],
                            origin[2]);
  // A mapped point is homogeneous: its third part is its depth, and the other two divided by it
  // are frame pixels. Without tilt the depth is focal_ everywhere, so the item appears at its
  // given size around pose.centre.
  return k * columns;
}

// Returns one truth per scene item, in the scene's order, with maps running parallel to it. An
// entry of maps stays empty when the item is absent or reaches too near the camera, and render
// then draws nothing for it.
std::vector<ItemTruth> SyntheticVideo::truthWithMaps(int frame,
                                                     std::vector<std::optional<cv::Matx33d>>& maps) const {
  const FrameEffects effects = scene_.effects ? scene_.effects(frame) : FrameEffects{};
  const cv::Size size = scene_.frameSize;
  // Pixel centres lie on whole numbers, so a 640 pixel wide frame covers -0.5 to 639.5.
  const cv::Rect2f frameRect(-0.5f, -0.5f, static_cast<float>(size.width), static_cast<float>(size.height));
  std::vector<ItemTruth> out;
  maps.assign(scene_.items.size(), std::nullopt);
  for (std::size_t i = 0; i < scene_.items.size(); ++i) {
    const SceneItem& item = scene_.items[i];
    ItemTruth truth;
    truth.name = item.name;
    const std::optional<ItemPose> pose = item.trajectory(frame);
    if (pose && pose->height > 0) {
      truth.present = true;
      // The pose gives only the height; the width follows from the face's proportions.
      const cv::Size2d itemSize(pose->height * item.face.cols / item.face.rows, pose->height);
      const cv::Matx33d map = itemToFrame(*pose, itemSize);
      // Top left, top right, bottom right, bottom left: the order of the corner columns in
      // writeVideo's CSV and the one cornerError relies on.
      const cv::Vec3d unit[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
      bool inFront = true;
      for (int c = 0; c < 4; ++c) {
        const cv::Vec3d p = map * unit[c];
        // A corner close to the camera's plane projects enormously far out, and one behind it
        // comes out mirrored, so the outline would mean nothing. One such corner is enough to
        // leave the item without a map.
        inFront = inFront && p[2] > 0.05 * focal_;
        truth.corners[static_cast<std::size_t>(c)] =
            cv::Point2f(static_cast<float>(p[0] / p[2]), static_cast<float>(p[1] / p[2]));
      }
      if (inFront) {
        maps[i] = map;
        const std::vector<cv::Point2f> quad(truth.corners.begin(), truth.corners.end());
        const double area = polygonArea(quad);
        if (area > 0) {
          // Both fractions are shares of the item's whole projected area, including what falls
          // outside the frame. An item half out of view has a visible fraction of 0.5, whatever
          // covers the rest of it.
          truth.visibleFraction = std::clamp(overlapArea(quad, frameRect) / area, 0.0, 1.0);
          double occluded = 0;
          for (const cv::Rect& r : effects.occluders) occluded += overlapArea(quad, cv::Rect2f(r));
          truth.occludedFraction = std::clamp(occluded / area, 0.0, 1.0);
        }
        const bool inside = std::all_of(quad.begin(), quad.end(), [&](const cv::Point2f& p) {
          return p.x >= frameRect.x && p.y >= frameRect.y && p.x <= frameRect.x + frameRect.width &&
                 p.y <= frameRect.y + frameRect.height;
        });
        // Depends on the outline and the frame's edges alone: an item hidden behind an occluder
        // can still be Full.
        truth.view = inside ? InView::Full : truth.visibleFraction > 0 ? InView::Partly : InView::Out;
      }
    }
    out.push_back(std::move(truth));
  }
  return out;
}

std::vector<ItemTruth> SyntheticVideo::truth(int frame) const {
  std::vector<std::optional<cv::Matx33d>> maps;
  return truthWithMaps(frame, maps);
}

void SyntheticVideo::drawItem(cv::Mat& image, std::size_t index, const cv::Matx33d& unitToFrame) const {
  const Face& face = faces_[index];
  const cv::Vec3d unit[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  cv::Point2d p[4];
  for (int c = 0; c < 4; ++c) {
    const cv::Vec3d q = unitToFrame * unit[c];
    p[c] = {q[0] / q[2], q[1] / q[2]};
  }
  // Draw from the halving of the face whose pixels are no smaller than the frame's where the item
  // is nearest, so that bilinear sampling never skips face pixels (which would alias its print).
  const cv::Mat& full = face.levels.front();
  // The largest number of frame pixels per face pixel along any edge, so the nearest edge decides.
  const double scale = std::max({cv::norm(p[1] - p[0]) / full.cols, cv::norm(p[2] - p[3]) / full.cols,
                                 cv::norm(p[3] - p[0]) / full.rows, cv::norm(p[2] - p[1]) / full.rows});
  // A 450 pixel wide face drawn 100 wide has 1 / scale = 4.5, and the floor of its logarithm is
  // level 2, 113 pixels wide. An enlarged item gives a negative level, which the clamp turns into
  // the full face.
  int level = scale > 0 ? static_cast<int>(std::floor(std::log2(1.0 / scale))) : 0;
  level = std::clamp(level, 0, static_cast<int>(face.levels.size()) - 1);
  const cv::Mat& source = face.levels[static_cast<std::size_t>(level)];
  const cv::Mat& mask = face.masks[static_cast<std::size_t>(level)];

  double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const cv::Point2d& q : p) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  const cv::Rect frameRect(0, 0, image.cols, image.rows);
  // Leaves a spare pixel around the outline for its soft edge and cuts the box to the frame; an
  // item wholly outside ends with an empty box.
  const cv::Rect box = cv::Rect(cv::Point(static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1),
                                cv::Point(static_cast<int>(std::ceil(maxX)) + 2, static_cast<int>(std::ceil(maxY)) + 2)) &
                       frameRect;
  if (box.empty()) return;

  // Face pixel centres sit at (x + 0.5) / width of the unit square, so its outer edge is the item's.
  const cv::Matx33d faceToUnit(1.0 / source.cols, 0, 0.5 / source.cols, 0, 1.0 / source.rows, 0.5 / source.rows, 0,
                               0, 1);
  // Read from right to left: face pixel to unit square, to frame pixel, to pixel of the box.
  const cv::Matx33d faceToBox = translation(-box.x, -box.y) * unitToFrame * faceToUnit;
  cv::Mat patch, alpha;
  // The face's own edge colour runs on past its edge and the mask alone says how much of a pixel
  // it covers; warping both against black would darken the edge twice.
  cv::warpPerspective(source, patch, faceToBox, box.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  // Outside the mask counts as 0, so the alpha falls smoothly from full to none across the item's
  // edge.
  cv::warpPerspective(mask, alpha, faceToBox, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
  cv::Mat weight, rest;
  alpha.convertTo(weight, CV_32F, 1.0 / 255);
  rest = 1.0 - weight;
  // A view of the frame's own pixels, not a copy, so the copyTo below changes the frame itself.
  cv::Mat region = image(box);
  cv::Mat blended;
  cv::blendLinear(patch, region, weight, rest, blended);
  blended.copyTo(region);
}

// The steps follow a camera's order, and it matters: occluders are drawn before the blurs so that
// they blur too, noise comes after the blurs, which would smooth it away, and JPEG coding is last
// so that it works on the noise as well.
Frame SyntheticVideo::render(int frame) const {
  Frame out;
  std::vector<std::optional<cv::Matx33d>> maps;
  out.items = truthWithMaps(frame, maps);

  const cv::Size size = scene_.frameSize;
  const Background& bg = scene_.background;
  if (bg.pan) {
    const cv::Point2d at = bg.pan(frame);
    // Frame pixel (0, 0) shows canvas pixel at, so a growing pan moves the background left and up.
    const cv::Matx23d shift(1, 0, -at.x, 0, 1, -at.y);
    cv::warpAffine(canvas_, out.image, shift, size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
  } else {
    // Without the clone the items would be drawn onto the shared canvas and show up in later
    // frames.
    out.image = canvas_(cv::Rect(cv::Point(0, 0), size)).clone();
  }
  // Items are drawn in the scene's order, so a later one covers an earlier one.
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (maps[i]) drawItem(out.image, i, *maps[i]);
  }

  const FrameEffects effects = scene_.effects ? scene_.effects(frame) : FrameEffects{};
  for (const cv::Rect& r : effects.occluders) {
    // A fingertip's colour, shaded so that it has an edge of its own but no texture to match.
    cv::rectangle(out.image, r, cv::Scalar(110, 140, 190), cv::FILLED);
    cv::rectangle(out.image, r, cv::Scalar(80, 105, 150), 3);
  }
  if (effects.blurSigma > 0) cv::GaussianBlur(out.image, out.image, cv::Size(), effects.blurSigma);
  if (effects.lineBlurLength > 0) lineBlur(out.image, effects.lineBlurLength, effects.lineBlurAngle);
  if (effects.contrast != 1 || effects.brightness != 0) {
    out.image.convertTo(out.image, -1, effects.contrast, effects.brightness);
  }
  if (effects.noiseSigma > 0) {
    // The generator is seeded anew from the scene's seed and the frame number, so a frame gets the
    // same noise whether it is rendered alone or in a run.
    cv::RNG rng(scene_.noiseSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(frame) + 1);
    // The + 1 is there because the upper bound is exclusive: the last offset allowed puts the
    // window flush with the field's edge.
    const cv::Point offset(rng.uniform(0, noise_.cols - size.width + 1), rng.uniform(0, noise_.rows - size.height + 1));
    cv::Mat wide;
    // Adding in floating point keeps negative noise; the conversion back rounds and limits the
    // result to 0 to 255.
    out.image.convertTo(wide, CV_32FC3);
    cv::scaleAdd(noise_(cv::Rect(offset, size)), effects.noiseSigma, wide, wide);
    wide.convertTo(out.image, CV_8UC3);
  }
  if (effects.jpegQuality > 0) jpegCoded(out.image, effects.jpegQuality);
  return out;
}

cv::Mat kitFace(const std::string& itemName, const content::ContentFiles& files, int longSidePixels) {
  const content::KitItem* item = content::findKitItem(itemName);
  if (!item) throw std::invalid_argument("unknown kit item \"" + itemName + "\"");
  const content::ItemLayout& layout = content::layoutFor(*item);
  // The long side comes out near longSidePixels, but never finer than print resolution: a 100 mm
  // item asked for at 800 pixels gets 8 pixels per mm, or kPrintPixelsPerMm if that is less.
  const double pixelsPerMm =
      std::min(kPrintPixelsPerMm, longSidePixels / static_cast<double>(std::max(layout.width, layout.height)));
  return renderItemFace(*item, files, pixelsPerMm);
}

std::vector<PlanarTarget> kitTargets(const content::ContentFiles& files, int longSidePixels) {
  std::vector<PlanarTarget> targets;
  for (const content::KitItem& item : content::kitItems()) {
    targets.push_back({item.name, kitFace(item.name, files, longSidePixels)});
  }
  return targets;
}

// The largest distance between corners of the same index. Both must list their corners in the same
// order, so a match turned by a quarter scores as a large error.
double cornerError(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  double worst = 0;
  for (std::size_t i = 0; i < 4; ++i) worst = std::max(worst, static_cast<double>(cv::norm(a[i] - b[i])));
  return worst;
}

const char* inViewName(InView view) {
  switch (view) {
    case InView::Full: return "full";
    case InView::Partly: return "partly";
    case InView::Out: return "out";
  }
  return "out";
}

// Renders and writes one frame at a time, so memory use does not grow with the clip's length. An
// empty CSV path means that no corners are written.
void writeVideo(const SyntheticVideo& video, const std::string& aviPath, double framesPerSecond,
                const std::string& cornersCsvPath) {
  std::ofstream csv;
  if (!cornersCsvPath.empty()) {
    csv.open(cornersCsvPath);
    if (!csv) throw std::runtime_error(cornersCsvPath + ": cannot be written");
    csv << "frame,item,view,tl_x,tl_y,tr_x,tr_y,br_x,br_y,bl_x,bl_y\n";
  }
  cv::VideoWriter writer;
  // OpenCV's own MJPG writer: no codec library needed to write or to read the clip back.
  const std::vector<int> params{cv::VIDEOWRITER_PROP_QUALITY, 95};
  if (!writer.open(aviPath, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), framesPerSecond,
                   video.frameSize(), params) ||
      !writer.isOpened()) {
    throw std::runtime_error(aviPath + ": cannot be written as an MJPG video");
  }
  for (int f = 0; f < video.frameCount(); ++f) {
    const Frame frame = video.render(f);
    writer.write(frame.image);
    if (!csv.is_open()) continue;
    for (const ItemTruth& item : frame.items) {
      // Absent items get no row, while one that is present but out of the frame does, with the
      // view "out".
      if (!item.present) continue;
      csv << f << ',' << item.name << ',' << inViewName(item.view);
      for (const cv::Point2f& c : item.corners) csv << ',' << c.x << ',' << c.y;
      csv << '\n';
    }
  }
  // Closes the file before its size is checked, since the writer completes it on release.
  writer.release();
  std::error_code ec;
  if (std::filesystem::file_size(aviPath, ec) == 0 || ec) {
    throw std::runtime_error(aviPath + ": nothing could be written");
  }
  if (csv.is_open()) {
    // Buffered text may fail only when it reaches the disk, so the stream is flushed before its
    // state is tested.
    csv.flush();
    if (!csv) throw std::runtime_error(cornersCsvPath + ": could not be written in full");
  }
}

}  // namespace ll::camera::synth
