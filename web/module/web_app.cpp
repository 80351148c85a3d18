/*
 * Steps a session runner's application with camera images handed in one at a time. frame() leaves
 * the image in the source owned by the tracking kit before the runner moves on, so the order of
 * those two calls matters. Touches and session lines act on the application that the runner's
 * session holds, and out_ collects the runner's text for run() to return.
 */
#include "web/module/web_app.h"

#include <stdexcept>

#include "engine/app/application.h"
#include "sim/camera/area_picker.h"
#include "sim/session/session_script.h"
#include "web/module/page_faces.h"

namespace ll::web {

namespace {

constexpr const char* kPageFile = "page";
// The camera gives about this many frames a second; each is one application frame.
constexpr int kFrameRate = 30;

}  // namespace

sim::SessionCamera::Pick PageCamera::pick(Application& app, double x, double y) {
  return sim::pickField(app, kit_->items(), cv::Point2f(static_cast<float>(x), static_cast<float>(y)));
}

// The options carry camera_ as a raw pointer and the runner is given out_, so both must outlive
// it; the declaration order destroys runner_ first.
WebApp::WebApp(const std::string& contentDir) : files_(content::loadContentFiles(contentDir)) {
  if (const std::string missing = missingFace(); !missing.empty()) {
    throw std::runtime_error("the page gave no face for " + missing);
  }
  auto source = std::make_unique<PageFrameSource>();
  source_ = source.get();
  camera_ = std::make_unique<PageCamera>(std::make_unique<camera::CameraTrackingKit>(std::move(source), files_));
  sim::RunOptions options;
  options.fixedFrameRate = kFrameRate;
  options.quiet = true;  // run(line) answers with failures only
  options.camera = camera_.get();
  runner_ = std::make_unique<sim::SessionRunner>(files_, options, out_);
}

WebApp::~WebApp() = default;

void WebApp::frame(const std::uint8_t* rgba, int width, int height) {
  source_->put(rgba, width, height);
  // Tests the application's own count, so start-up is chosen for as long as no application frame
  // has run.
  if (frames() == 0) {
    runner_->startUp();  // the loading screen's frames read no camera frame
    return;
  }
  runner_->runFrames(1);
}

std::uint64_t WebApp::frames() const { return runner_->session().app().frameCount(); }

std::vector<std::string> WebApp::log() const {
  std::vector<std::string> texts;
  for (const LogLine& line : runner_->session().app().log().lines()) texts.push_back(line.text);
  return texts;
}

const std::vector<camera::SeenItem>& WebApp::items() const { return camera_->cameraKit().items(); }

RunReply WebApp::run(const std::string& text) {
  RunReply reply;
  try {
    // The counter goes up before parsing, so a line that parses to nothing still takes a number.
    const std::optional<sim::SessionLine> line = sim::parseSessionLine(kPageFile, ++lines_, text);
    if (!line) return {true, ""};
    // Drops text left by start-up, frames or earlier lines, which share this stream.
    out_.str("");
    const int failures = runner_->result().failures;
    runner_->runLine(*line, kPageFile);
    reply.ok = !runner_->result().stopped && runner_->result().failures == failures;
    runner_->clearStop();
  } catch (const std::exception& e) {
    out_ << e.what();
  }
  reply.message = out_.str();
  while (!reply.message.empty() && reply.message.back() == '\n') reply.message.pop_back();
  return reply;
}

bool WebApp::touch(double x, double y) {
  Application& app = runner_->session().app();
  const sim::SessionCamera::Pick hit = camera_->pick(app, x, y);
  if (!hit.node) return false;
  InputAction action;
  // An optional holding false still counts as present, so switching a toggle off is sent as Toggle
  // with value false, not as a Tap.
  action.kind = hit.toggleTo ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.value = hit.toggleTo.value_or(false);
  action.node = *hit.node;
  app.queueInput(std::move(action));
  return true;
}

}  // namespace ll::web
