#include "sim/camera/camera_command.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "camera/camera_tracking_kit.h"
#include "camera/source/frame_source.h"
#include "camera/source/intrinsics.h"
#include "content/default_content.h"
#include "engine/core/log.h"
#include "sim/camera/camera_session.h"
#include "sim/cli/command_line.h"
#include "sim/runner/session_runner.h"
#include "sim/session/session_script.h"
#include "sim/view/frame_recorder.h"
#include "sim/view/page_writer.h"

namespace ll::sim {

namespace {

// A kit that reads no camera frame for this many application frames has lost its camera.
constexpr long kFramesWithoutCamera = 3000;

bool hasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none" : out;
}


camera::Intrinsics intrinsicsFor(const CameraArguments& a, cv::Size frameSize) {
  if (a.intrinsicsPath.empty()) return camera::intrinsicsFromFieldOfView(frameSize, a.fieldOfView);
  camera::Intrinsics intrinsics = camera::loadIntrinsics(a.intrinsicsPath);
  if (frameSize.width > 0 && frameSize.height > 0 && intrinsics.imageSize != frameSize) {
    intrinsics = intrinsics.scaledTo(frameSize);
  }
  return intrinsics;
}

// Reads and parses the session before the camera opens, so that a bad line costs no start.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

int run(const CameraArguments& a, const content::ContentFiles& files, std::ostream& out, std::ostream& err) {
  // Writing over the video being read would lose it.
  for (const std::string* written : {&a.outPath, &a.viewPath}) {
    if (!written->empty() && !a.video.empty() && sameFile(*written, a.video)) {
      throw std::runtime_error(*written + ": is the video being read; write elsewhere");
    }
  }
  std::optional<SessionScript> script;
  if (!a.sessionPath.empty()) script = readSessionFile(a.sessionPath);

  std::unique_ptr<camera::FrameSource> source =
      a.video.empty() ? camera::openCameraDevice(a.device) : camera::openVideoFile(a.video);
  const std::string sourceName = source->describe();
  camera::CameraKitOptions kitOptions;
  kitOptions.intrinsics = intrinsicsFor(a, source->frameSize());
  cv::VideoWriter writer;
  if (!a.outPath.empty()) {
    writer = openVideoWriter(a.outPath, a.fixedFrameRate > 0 ? a.fixedFrameRate : source->frameRate(),
                             source->frameSize());
  }
  CameraSession camera(std::make_unique<camera::CameraTrackingKit>(std::move(source), files, kitOptions));
  if (writer.isOpened()) camera.writeVideo(std::move(writer));
  if (a.window && hasDisplay()) camera.openWindow("ledgerlens camera");

  std::unique_ptr<view::FrameRecorder> recorder;
  if (!a.viewPath.empty()) recorder = std::make_unique<view::FrameRecorder>(files);
  RunOptions options;
  options.fixedFrameRate = a.fixedFrameRate;
  // A video's frames are its clock: one application frame a video frame, at the video's own rate,
  // so that a clip of 15 frames a second plays its delays at their length.
  if (options.fixedFrameRate == 0 && !a.video.empty()) {
    const double rate = camera.cameraKit().source().frameRate();
    if (rate >= 1 && rate <= 1000) options.fixedFrameRate = static_cast<int>(std::lround(rate));
  }
  options.quiet = a.quiet;
  options.recorder = recorder.get();
  options.camera = &camera;
  options.errors = &err;

  int status = 0;
  {
    SessionRunner runner(files, options, out);
    runner.startUp();
    if (script) {
      if (recorder) recorder->nameSession(script->file);
      const SessionResult result = runner.run(*script);
      out << script->file << ": " << (result.checks - result.failures) << " passed, " << result.failures
          << " failed" << (result.stopped ? " (stopped)" : "") << "\n";
      if (recorder) recorder->endSession(result.checks - result.failures, result.failures, result.stopped);
      status = result.exitStatus();
    } else {
      if (recorder) recorder->nameSession(sourceName);
      const camera::CameraTrackingKit& kit = camera.cameraKit();
      Application& app = runner.session().app();
      std::uint64_t lastRead = kit.framesRead();
      long idle = 0;
      while (!kit.ended() && !camera.closed() && !app.quitRequested()) {
        runner.runFrames(1);
        idle = kit.framesRead() == lastRead ? idle + 1 : 0;
        lastRead = kit.framesRead();
        if (idle >= kFramesWithoutCamera) {
          err << "ledgerlens camera: " << sourceName << ": no frame came for " << kFramesWithoutCamera
              << " application frames\n";
          status = 2;
          break;
        }
      }
      if (recorder) recorder->endSession(0, 0, status == 2);
    }
    if (camera.cameraKit().framesRead() == 0) {
      err << "ledgerlens camera: " << sourceName << ": no frame could be read\n";
      status = 2;
    }
  }
  if (!a.quiet || (!script && status != 0)) {
    std::vector<std::string> texts;
    for (const std::string& text : camera.textsRead()) texts.push_back("\"" + hexEscapeControl(text) + "\"");
    out << "camera: " << camera.cameraKit().framesRead() << " frames of " << sourceName << "; found "
        << joined(camera.itemsFound()) << "; QR codes read " << joined(texts) << "\n";
  }
  if (!a.outPath.empty() && !a.quiet) out << "wrote " << a.outPath << "\n";
  if (recorder) {
    const std::size_t bytes = view::writePage(a.viewPath, *recorder);
    if (const std::optional<std::string> note = recorder->limitNote()) out << "ledgerlens: " << *note << "\n";
    if (!a.quiet) {
      out << "wrote " << a.viewPath << ": " << (bytes + 1023) / 1024 << " KiB, " << recorder->frameCount()
          << " frames\n";
    }
  }
  return status;
}

}  // namespace

int runCameraCommand(const CameraArguments& a, const std::string& executablePath, std::ostream& out,
                     std::ostream& err) {
  content::ContentFiles files;
  try {
    files = content::loadContentFiles(a.contentDir.empty() ? findDefaultContent(executablePath) : a.contentDir);
  } catch (const std::runtime_error& e) {
    err << e.what() << "\n";
    return 2;
  }
  try {
    return run(a, files, out, err);
  } catch (const SessionError& e) {
    err << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    // The camera, the video, the intrinsics file or the output video: each message names it.
    err << "ledgerlens camera: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace ll::sim
