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

int wholeNumber(const std::string& option, const std::string& text, int low, int high) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || value < low || value > high) {
    throw std::invalid_argument(option + " needs a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", got '" + text + "'");
  }
  return value;
}

double degrees(const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !(value >= 1 && value <= 170)) {
    throw std::invalid_argument("--fov needs degrees from 1 to 170, got '" + text + "'");
  }
  return value;
}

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
SessionScript readSession(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SessionError(path, 0, "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return parseSession(path, text.str());
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

int run(const CameraArguments& a, const content::ContentFiles& files, std::ostream& out) {
  // Writing over the video being read would lose it.
  for (const std::string* written : {&a.outPath, &a.viewPath, &a.tracePath}) {
    if (!written->empty() && !a.video.empty() && sameFile(*written, a.video)) {
      throw std::runtime_error(*written + ": is the video being read; write elsewhere");
    }
  }
  std::optional<SessionScript> script;
  if (!a.sessionPath.empty()) script = readSession(a.sessionPath);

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
  std::unique_ptr<CameraTrace> trace;
  if (!a.tracePath.empty()) {
    trace = std::make_unique<CameraTrace>(a.tracePath);
    camera.traceTo(trace.get());
  }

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
          out << "ledgerlens camera: " << sourceName << ": no frame came for " << kFramesWithoutCamera
              << " application frames\n";
          status = 2;
          break;
        }
      }
      if (recorder) recorder->endSession(0, 0, status == 2);
    }
    if (camera.cameraKit().framesRead() == 0) {
      out << "ledgerlens camera: " << sourceName << ": no frame could be read\n";
      status = 2;
    }
  }
  if (!a.quiet || (!script && status != 0)) {
    std::vector<std::string> texts;
    for (const std::string& text : camera.textsRead()) texts.push_back("\"" + hexEscapeControl(text) + "\"");
    out << "camera: " << camera.cameraKit().framesRead() << " frames of " << sourceName << "; found "
        << joined(camera.itemsFound()) << "; QR codes read " << joined(texts) << "\n";
  }
  if (trace) {
    camera.traceTo(nullptr);
    trace->finish();
    if (!a.quiet) out << "wrote " << a.tracePath << "\n";
  }
  if (!a.outPath.empty() && !a.quiet) out << "wrote " << a.outPath << "\n";
  if (recorder) {
    const std::size_t bytes = view::writePage(a.viewPath, *recorder);
    if (!a.quiet) {
      out << "wrote " << a.viewPath << ": " << (bytes + 1023) / 1024 << " KiB, " << recorder->frameCount()
          << " frames\n";
    }
  }
  return status;
}

}  // namespace

CameraArguments parseCameraArguments(const std::vector<std::string>& args) {
  CameraArguments a;
  bool device = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* option) -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(option) + " needs a value");
      return args[++i];
    };
    if (arg == "--device") {
      a.device = wholeNumber("--device", value("--device"), 0, 255);
      device = true;
    } else if (arg == "--video") {
      a.video = value("--video");
      if (a.video.empty()) throw std::invalid_argument("--video needs a file name");
    } else if (arg == "--out") {
      a.outPath = value("--out");
    } else if (arg == "--view") {
      a.viewPath = value("--view");
    } else if (arg == "--trace") {
      a.tracePath = value("--trace");
      if (a.tracePath.empty()) throw std::invalid_argument("--trace needs a file name");
    } else if (arg == "--intrinsics") {
      a.intrinsicsPath = value("--intrinsics");
    } else if (arg == "--fov") {
      a.fieldOfView = degrees(value("--fov"));
    } else if (arg == "--session") {
      a.sessionPath = value("--session");
    } else if (arg == "--content") {
      a.contentDir = value("--content");
    } else if (arg == "--fps") {
      a.fixedFrameRate = wholeNumber("--fps", value("--fps"), 1, 1000);
    } else if (arg == "--quiet") {
      a.quiet = true;
    } else if (arg == "--no-window") {
      a.window = false;
    } else {
      throw std::invalid_argument("unexpected argument '" + arg + "' to camera (see ledgerlens --help)");
    }
  }
  if (device && !a.video.empty()) throw std::invalid_argument("camera takes --device or --video, not both");
  return a;
}

int runCameraCommand(const std::vector<std::string>& args, const std::string& executablePath, std::ostream& out) {
  CameraArguments a;
  try {
    a = parseCameraArguments(args);
  } catch (const std::invalid_argument& e) {
    out << "ledgerlens camera: " << e.what() << "\n";
    return 2;
  }
  content::ContentFiles files;
  try {
    files = content::loadContentFiles(a.contentDir.empty() ? findDefaultContent(executablePath) : a.contentDir);
  } catch (const std::runtime_error& e) {
    out << e.what() << "\n";
    return 2;
  }
  try {
    return run(a, files, out);
  } catch (const SessionError& e) {
    out << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    // The camera, the video, the intrinsics file or the output video: each message names it.
    out << "ledgerlens camera: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace ll::sim
