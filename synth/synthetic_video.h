#pragma once
// Synthetic camera video for testing the camera backend without a camera: printed kit items
// rendered into generated backgrounds along trajectories, with tilt, perspective, noise, blur,
// brightness changes and occluders, and the true corners of every item in every frame.
//
// Geometry: a pinhole camera whose principal point is the frame's centre looks at each item.
// An item's pose puts its centre at a pixel of the frame; at zero tilt its face is parallel to
// the image plane and is drawn exactly `height` pixels tall (an affine scale), and tilting turns
// it about its own centre, so that the far edge shrinks as a real camera would show it.
//
// Deterministic: the same scene renders the same frames, each frame on its own (random access).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "camera/tracker/planar_tracker.h"
#include "content/default_content.h"

namespace ll::camera::synth {

// Where an item is in one frame.
struct ItemPose {
  cv::Point2d centre;  // frame pixels of the item's centre
  double height = 0;   // the item's height in pixels when it faces the camera
  double roll = 0;     // degrees, turning it clockwise on screen
  double tiltX = 0;    // degrees about its horizontal axis: positive takes its top edge away
  double tiltY = 0;    // degrees about its vertical axis: positive takes its right edge away
};

// One keyframe of a trajectory; between keyframes poses are eased (smoothstep), so an item starts
// and stops without a jerk.
struct PoseKey {
  int frame = 0;
  ItemPose pose;
};

// A pose for each frame, or none when the item is not in the scene in that frame.
using Trajectory = std::function<std::optional<ItemPose>(int frame)>;

// Present from the first keyframe's frame to the last one's, eased between keyframes.
Trajectory keyframed(std::vector<PoseKey> keys);
// The same pose in every frame from `firstFrame` on (to `lastFrame` when given).
Trajectory still(ItemPose pose, int firstFrame = 0, int lastFrame = -1);

struct SceneItem {
  std::string name;
  cv::Mat face;  // 8-bit BGR; its corners are the item's printed corners
  Trajectory trajectory;
};

enum class BackgroundKind {
  Clutter,  // a desk of random shapes, strokes and lettering over a mottled texture
  Plain,    // one colour
};

struct Background {
  BackgroundKind kind = BackgroundKind::Clutter;
  std::uint64_t seed = 1;
  cv::Scalar colour{150, 160, 170};  // Plain only
  // The camera's drift over the background: the frame's top-left corner on a canvas larger than
  // the frame by `panMargin` on each side. None: the background stands still.
  std::function<cv::Point2d(int frame)> pan = nullptr;
  int panMargin = 0;
};

// What happens to the whole image in one frame, applied in this order.
struct FrameEffects {
  std::vector<cv::Rect> occluders;  // drawn over the items (a hand, a pen)
  double blurSigma = 0;             // Gaussian blur, pixels
  double lineBlurLength = 0;        // motion blur: a line this many pixels long (0: none)
  double lineBlurAngle = 0;         // and its direction, degrees clockwise from the x axis
  double contrast = 1;              // out = in * contrast + brightness
  double brightness = 0;
  double noiseSigma = 0;            // Gaussian sensor noise, grey levels
  int jpegQuality = 0;              // last, the frame JPEG-coded at this quality (1-100; 0: not)
};

struct Scene {
  cv::Size frameSize{640, 480};
  int frameCount = 1;
  double verticalFieldOfView = 60;  // degrees, for the perspective of tilted items
  Background background;
  std::vector<SceneItem> items;                   // later items are drawn over earlier ones
  std::function<FrameEffects(int frame)> effects;  // none: no effects
  std::uint64_t noiseSeed = 7;
};

enum class InView { Full, Partly, Out };

// The truth about one item in one frame.
struct ItemTruth {
  std::string name;
  bool present = false;  // in the scene in this frame (its trajectory gave a pose)
  InView view = InView::Out;
  std::array<cv::Point2f, 4> corners{};  // TL, TR, BR, BL in frame pixels (pixel centres at integers)
  double visibleFraction = 0;            // of its area inside the frame
  double occludedFraction = 0;           // of its area under an occluder
};

struct Frame {
  cv::Mat image;                  // 8-bit BGR
  std::vector<ItemTruth> items;   // in the order of Scene::items
};

class SyntheticVideo {
 public:
  explicit SyntheticVideo(Scene scene);
  SyntheticVideo(const SyntheticVideo&) = delete;
  SyntheticVideo& operator=(const SyntheticVideo&) = delete;
  SyntheticVideo(SyntheticVideo&&) = default;
  SyntheticVideo& operator=(SyntheticVideo&&) = default;

  int frameCount() const { return scene_.frameCount; }
  cv::Size frameSize() const { return scene_.frameSize; }
  const Scene& scene() const { return scene_; }

  Frame render(int frame) const;
  // Only the truth of a frame, without drawing it.
  std::vector<ItemTruth> truth(int frame) const;

 private:
  struct Face {
    std::vector<cv::Mat> levels;  // the face halved again and again, to draw small without aliasing
    std::vector<cv::Mat> masks;
  };
  cv::Matx33d itemToFrame(const ItemPose& pose, cv::Size2d itemSize) const;
  std::vector<ItemTruth> truthWithMaps(int frame, std::vector<std::optional<cv::Matx33d>>& maps) const;
  void drawItem(cv::Mat& image, std::size_t index, const cv::Matx33d& unitToFrame) const;

  Scene scene_;
  cv::Mat canvas_;  // the background, with the pan margin around it
  cv::Mat noise_;   // unit Gaussian noise, twice the frame each way: each frame reads it from its own offset
  std::vector<Face> faces_;
  double focal_ = 0;
};

// The printed face of a kit item at a resolution whose long side is about `longSidePixels` (at most
// print resolution), as the tracker and the generator take it.
cv::Mat kitFace(const std::string& itemName, const content::ContentFiles& files, int longSidePixels = 1200);

// The faces of every kit item (kitFace), in the kit's order, as tracker targets.
std::vector<PlanarTarget> kitTargets(const content::ContentFiles& files, int longSidePixels = 1200);

// The largest distance between corresponding corners, in pixels.
double cornerError(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b);

// A scene's clip written as an MJPG AVI (OpenCV's own writer) and, optionally, its truth as CSV:
// "frame,item,view,tl_x,tl_y,tr_x,tr_y,br_x,br_y,bl_x,bl_y" with view full / partly / out, one row
// for each item present in each frame. Throws std::runtime_error naming the file that could not
// be written.
void writeVideo(const SyntheticVideo& video, const std::string& aviPath, double framesPerSecond = 30,
                const std::string& cornersCsvPath = "");

const char* inViewName(InView view);

}  // namespace ll::camera::synth
