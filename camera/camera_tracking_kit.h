#pragma once
// The tracking kit on a real camera: each application frame takes the next camera frame, finds
// and follows the printed items in it, poses their targets in the scene and reads QR codes.
// Poses are relative to the scene's main camera, as with the simulated kit: the item's centre at
// its position, its face in its local X-Y plane (X right, Y up), the camera looking along +Z.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "camera/qr/qr_decode.h"
#include "camera/source/frame_source.h"
#include "camera/source/intrinsics.h"
#include "camera/tracker/planar_tracker.h"
#include "content/default_content.h"
#include "content/kit_items.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/tracking/tracking_kit.h"

namespace ll::camera {

class QrReader;

// The printed face of an item at `pixelsPerMm`, 8-bit BGR: drawn (camera/faces) or, in the
// browser, scaled from the picture the page gave.
using FaceDrawer = std::function<cv::Mat(const content::KitItem&, const content::ContentFiles&, double pixelsPerMm)>;

struct CameraKitOptions {
  FaceDrawer faces;       // the tracker's references
  QrDecoder qrDecoder;    // reads the codes of the items and of the whole frame
  std::optional<Intrinsics> intrinsics;  // none: a 60 degree vertical field of view
  TrackerSettings tracker;
};

// One printed item as the kit last saw it.
struct SeenItem {
  std::string name;
  bool tracked = false;
  bool measured = false;               // tracked and placed by this frame; else carried over
  std::array<cv::Point2f, 4> corners;  // its printed corners in the frame: TL, TR, BR, BL
  Vec3 position;                      // relative to the camera, metres
  Quat rotation;
};

class CameraTrackingKit : public TrackingKit {
 public:
  // Targets are the faces of every item of the default kit, drawn from `files`. Throws
  // std::invalid_argument without a source, a face drawer or a QR decoder.
  CameraTrackingKit(std::unique_ptr<FrameSource> source, const content::ContentFiles& files,
                    CameraKitOptions options);
  ~CameraTrackingKit() override;

  void start(Application& app) override;
  bool started() const override { return started_; }
  std::vector<TrackingCamera*> cameras() override;
  // Reads the next camera frame; once the source has none, raises nothing more (ended() is true).
  void raiseEvents(Application& app) override;

  bool ended() const { return ended_; }
  const cv::Mat& lastFrame() const { return frame_; }
  std::uint64_t framesRead() const { return framesRead_; }
  const Intrinsics& intrinsics() const { return intrinsics_; }
  const std::vector<SeenItem>& items() const { return items_; }
  const FrameSource& source() const { return *source_; }

 private:
  // Each frame: where each item is, relative to the camera; the scene's targets placed and their
  // changes raised; the codes read.
  void poseItems(const std::vector<TargetEstimate>& estimates);
  void placeTargets(Application& app);
  void readCodes(const cv::Mat& frame, const std::vector<TargetEstimate>& estimates);

  std::unique_ptr<FrameSource> source_;
  Intrinsics intrinsics_;
  std::unique_ptr<PlanarTracker> tracker_;
  std::unique_ptr<QrReader> qr_;
  std::vector<SeenItem> items_;
  std::vector<cv::Size2f> printedSizes_;  // metres, in the order of items_
  std::unique_ptr<TrackingCamera> camera_;
  // Per item: its QR square and last pose; the scene's targets and main camera, kept while the
  // application's components stay the same.
  struct State;
  std::unique_ptr<State> state_;
  cv::Mat frame_;
  std::uint64_t framesRead_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace ll::camera
