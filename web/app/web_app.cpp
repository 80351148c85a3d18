/*
 * Runs the application on images and requests handed in from outside. frame() stores the image in
 * the source that the tracking kit owns, then has the runner advance the host's application.
 * Touches become queued input on that application, and run() puts a session line through the same
 * runner, which writes its text to out_. The recorder listens to the runner and supplies
 * takeFrames() and the node lookup in touchNode().
 */
#include "web/app/web_app.h"

#include <stdexcept>

#include "engine/app/application.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "session/session_script.h"
#include "sim/camera/area_picker.h"

namespace ll::web {

namespace {

constexpr const char* kPageFile = "page";
// The camera gives about this many frames a second; each is one application frame.
constexpr int kFrameRate = 30;

}  // namespace

sim::SessionCamera::Pick PageCamera::pick(Application& app, double x, double y) {
  return sim::pickField(app, kit_->items(), cv::Point2f(static_cast<float>(x), static_cast<float>(y)));
}

// The host is built on camera_'s kit, and the runner is given the host, camera_, out_ and
// recorder_'s address, so these must exist first. Members are destroyed in reverse order of
// declaration, so runner_ goes before all four.
WebApp::WebApp(const std::string& contentDir, const camera::FaceDrawer& faces, camera::QrDecoder qrDecoder)
    : files_(content::loadContentFiles(contentDir)), recorder_("") {
  auto source = std::make_unique<PageFrameSource>();
  // Taken before the move below, which leaves source null.
  source_ = source.get();
  camera::CameraKitOptions options;
  options.faces = faces;
  options.qrDecoder = std::move(qrDecoder);
  camera_ = std::make_unique<PageCamera>(
      std::make_unique<camera::CameraTrackingKit>(std::move(source), files_, std::move(options)));
  host_ = std::make_unique<host::Host>(files_, camera_->cameraKit(), kFrameRate);
  sim::RunOptions runOptions;
  runOptions.quiet = true;  // run(line) answers with failures only
  runOptions.listeners.push_back(&recorder_);
  runner_ = std::make_unique<sim::SessionRunner>(*host_, runOptions, out_, *camera_);
}

WebApp::~WebApp() = default;

void WebApp::frame(const std::uint8_t* rgba, int width, int height) {
  source_->put(rgba, width, height);
  if (frames() == 0) {
    runner_->startUp();  // the loading screen's frames read no camera frame
    return;
  }
  runner_->runFrames(1);
}

std::uint64_t WebApp::frames() const { return host_->app().frameCount(); }

bool WebApp::ended() const { return host_->app().quitRequested(); }

std::vector<std::string> WebApp::log() const {
  std::vector<std::string> texts;
  for (const LogLine& line : host_->app().log().lines()) texts.push_back(line.text);
  return texts;
}

const std::vector<camera::SeenItem>& WebApp::items() const { return camera_->cameraKit().items(); }

RunReply WebApp::run(const std::string& text) {
  RunReply reply;
  try {
    const std::optional<sim::SessionLine> line = sim::parseSessionLine(kPageFile, ++lines_, text);
    if (!line) return {true, ""};
    out_.str("");
    // The failure count is a running total, so the line is judged by its change: 2 before and 2
    // after can be ok, 3 after cannot.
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
  const sim::SessionCamera::Pick hit = camera_->pick(host_->app(), x, y);
  if (!hit.node) return false;
  press(hit);
  return true;
}

bool WebApp::touchNode(int nodeId) {
  const std::optional<ObjectId> id = recorder_.objectOf(nodeId);
  if (!id) return false;
  Application& app = host_->app();
  // A null pointer stays null through dynamic_cast, so a missing object and one of another type
  // fail the same test.
  auto* node = dynamic_cast<SceneObject*>(app.registry().get(*id));
  if (!node || (!node->getComponent<Button>() && !node->getComponent<Toggle>())) return false;
  press(sim::pickControl(*node));
  return true;
}

// toggleTo is tested for presence, not value: holding false gives a Toggle to false, holding
// nothing gives a Tap. pick.node must be set.
void WebApp::press(const sim::SessionCamera::Pick& pick) {
  InputAction action;
  action.kind = pick.toggleTo ? InputAction::Kind::Toggle : InputAction::Kind::Tap;
  action.value = pick.toggleTo.value_or(false);
  action.node = *pick.node;
  host_->app().queueInput(std::move(action));
}

std::string WebApp::takeFrames() {
  std::string out = "[";
  for (const std::string& frame : recorder_.takeFrames()) {
    // The size is 1 while only the bracket is in, so no comma precedes the first frame; no frames
    // give [].
    if (out.size() > 1) out += ',';
    out += frame;
  }
  return out + "]";
}

}  // namespace ll::web
