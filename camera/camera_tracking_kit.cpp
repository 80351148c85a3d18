#include "camera/camera_tracking_kit.h"

#include <algorithm>
#include <stdexcept>

#include "camera/qr/qr_reader.h"
#include "camera/tracker/plane_pose.h"
#include "content/card_layout.h"
#include "content/kit_items.h"
#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/tracking/target_binding.h"
#include "engine/tracking/target_changes.h"
#include "engine/tracking/tracked_target.h"

namespace ll::camera {

namespace {

constexpr double kDefaultFieldOfView = 60;
// Tracked items' codes are read from their rectified crops in every frame. The whole frame, for
// codes of items not tracked, is searched in one frame of this many, and less often while items
// are tracked: a cluttered frame takes a whole-frame search many times as long as a crop.
constexpr std::uint64_t kWholeFrameQrEvery = 3;
constexpr std::uint64_t kWholeFrameQrEveryWhileTracking = 10;

}  // namespace

struct CameraTrackingKit::State {
  struct Item {
    cv::Rect2f qrSquare;  // reference pixels; empty for items without a code
    std::optional<PlanePose> pose;
  };
  std::vector<Item> items;
  std::optional<Intrinsics> given;  // from options: scaled to the frames; none: the default view

  TargetBinding binding;
  // The scene's main camera, which poses are relative to, found again when the components change.
  Camera* mainCamera = nullptr;
  const Application* cameraApp = nullptr;
  std::uint64_t cameraVersion = 0;
};

CameraTrackingKit::CameraTrackingKit(std::unique_ptr<FrameSource> source, const content::ContentFiles& files,
                                     CameraKitOptions options)
    : source_(std::move(source)), camera_(std::make_unique<TrackingCamera>("ARCamera")),
      state_(std::make_unique<State>()) {
  if (!source_) throw std::invalid_argument("the camera tracking kit needs a frame source");
  if (!options.faces) throw std::invalid_argument("the camera tracking kit needs the printed faces");
  qr_ = std::make_unique<QrReader>(std::move(options.qrDecoder));
  state_->given = options.intrinsics;
  const cv::Size size = source_->frameSize();
  if (state_->given) {
    intrinsics_ = size.area() > 0 ? state_->given->scaledTo(size) : *state_->given;
  } else {
    intrinsics_ = intrinsicsFromFieldOfView(size, kDefaultFieldOfView);
  }

  // References drawn at about the size the tracker scales them to: small faces draw quickly and
  // the tracker need not shrink them.
  std::vector<PlanarTarget> targets;
  const int longSide = std::max(options.tracker.referenceLongSide, 32);
  for (const content::KitItem& item : content::kitItems()) {
    const content::ItemLayout& layout = content::layoutFor(item);
    const double pixelsPerMm = longSide / std::max<double>(layout.width, layout.height);
    targets.push_back({item.name, options.faces(item, files, pixelsPerMm)});
    SeenItem seen;
    seen.name = item.name;
    items_.push_back(seen);
    printedSizes_.emplace_back(layout.width / 1000.f, layout.height / 1000.f);
  }
  tracker_ = std::make_unique<PlanarTracker>(std::move(targets), options.tracker);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const content::ItemLayout& layout = content::layoutFor(content::kitItems()[i]);
    State::Item model;
    if (layout.qr.width > 0) {
      // Millimetres from the printed edge to the reference's pixels as the tracker scaled it
      // (pixel centres at integers: the edge is at -0.5).
      const cv::Size reference = tracker_->referenceSize(i);
      const float sx = static_cast<float>(reference.width) / layout.width;
      const float sy = static_cast<float>(reference.height) / layout.height;
      model.qrSquare = cv::Rect2f(layout.qr.x * sx - 0.5f, layout.qr.y * sy - 0.5f, layout.qr.width * sx,
                                  layout.qr.height * sy);
    }
    state_->items.push_back(model);
  }
}

CameraTrackingKit::~CameraTrackingKit() = default;

void CameraTrackingKit::start(Application& app) {
  started_ = true;
  state_->binding.reset();  // found again for this scene
  state_->cameraApp = nullptr;
  hideKitShownTargets(app);
  // The scene draws through the lens the frames were taken with.
  if (Camera* camera = findMainCamera(app)) camera->fieldOfView = static_cast<float>(intrinsics_.verticalFieldOfView());
}

std::vector<TrackingCamera*> CameraTrackingKit::cameras() {
  if (!started_) return {};
  return {camera_.get()};
}

void CameraTrackingKit::raiseEvents(Application& app) {
  if (!started_ || ended_) return;
  cv::Mat frame;
  if (!source_->read(frame) || frame.empty()) {
    // The video is over (or the device gone): items keep the state they had.
    ended_ = true;
    return;
  }
  frame_ = frame;
  ++framesRead_;
  if (frame.size() != intrinsics_.imageSize) {
    intrinsics_ = state_->given ? state_->given->scaledTo(frame.size())
                                : intrinsicsFromFieldOfView(frame.size(), kDefaultFieldOfView);
  }
  const std::vector<TargetEstimate>& estimates = tracker_->process(frame);
  poseItems(estimates);
  placeTargets(app);
  readCodes(frame, estimates);
}

void CameraTrackingKit::poseItems(const std::vector<TargetEstimate>& estimates) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    SeenItem& seen = items_[i];
    State::Item& model = state_->items[i];
    const TargetEstimate& estimate = estimates[i];
    seen.measured = estimate.tracked && estimate.measured;
    if (!estimate.tracked) {
      seen.tracked = false;
      model.pose.reset();  // a new sighting starts afresh, whichever way it faces
      continue;
    }
    seen.tracked = true;
    if (!estimate.measured) continue;  // held where it was while the tracker is not sure
    seen.corners = estimate.corners;
    const cv::Size2d size(printedSizes_[i].width, printedSizes_[i].height);
    const PlanePose* previous = model.pose ? &*model.pose : nullptr;
    if (std::optional<PlanePose> pose = estimatePlanePose(estimate.corners, size, intrinsics_, previous)) {
      model.pose = *pose;
      const EnginePose engine = toEnginePose(*pose);
      seen.position = engine.position;
      seen.rotation = engine.rotation;
    }
  }
}

void CameraTrackingKit::placeTargets(Application& app) {
  if (state_->cameraApp != &app || state_->cameraVersion != app.componentsVersion()) {
    state_->mainCamera = findMainCamera(app);
    state_->cameraApp = &app;
    state_->cameraVersion = app.componentsVersion();
  }
  Vec3 cameraPosition;
  Quat cameraRotation;
  if (state_->mainCamera) {
    cameraPosition = state_->mainCamera->object().position();
    cameraRotation = state_->mainCamera->object().rotation();
  }
  // The scene's targets follow their items; lost ones stay where they were last seen.
  state_->binding.raise(
      app, 0,
      [this](const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < items_.size(); ++i) {
          if (items_[i].name == name) return i;
        }
        return std::nullopt;
      },
      [&](std::size_t i, TrackedTarget& target) {
        const SeenItem& item = items_[i];
        if (item.tracked && state_->items[i].pose) {
          target.object().setPosition(cameraPosition + cameraRotation * item.position);
          target.object().setRotation(cameraRotation * item.rotation);
        }
        return item.tracked;
      });
}

void CameraTrackingKit::readCodes(const cv::Mat& frame, const std::vector<TargetEstimate>& estimates) {
  // At most one text a frame: tracked items' codes first, the whole frame now and then.
  std::vector<QrCrop> crops;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].tracked && estimates[i].measured && state_->items[i].qrSquare.width > 0) {
      crops.push_back({estimates[i].homography, state_->items[i].qrSquare});
    }
  }
  std::optional<std::string> text = qr_->readCrops(frame, crops);
  bool anyTracked = false;
  for (const SeenItem& item : items_) anyTracked = anyTracked || item.tracked;
  const std::uint64_t every = anyTracked ? kWholeFrameQrEveryWhileTracking : kWholeFrameQrEvery;
  if (!text && framesRead_ % every == 1) text = qr_->readFrame(frame);
  if (text && !text->empty()) camera_->textDecoded.invoke(*camera_, *text);
}

}  // namespace ll::camera
