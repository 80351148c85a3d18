/*
 * Sets up, drives and finishes one run on a camera or a video. runCameraCommand loads the content
 * and turns exceptions into a message and status 2; run does the rest. It checks paths and reads
 * the small input files before opening the source, then wraps the source in a tracking kit owned
 * by a CameraSession. A Host and SessionRunner in an inner scope advance the frames, following a
 * script or looping until something ends the run. Once they are gone the trace, the video and the
 * page are finished in turn, with one status carried through to the end.
 */
#include "sim/camera/camera_command.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "camera/camera_tracking_kit.h"
#include "camera/faces/item_face.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "camera/source/intrinsics.h"
#include "camera/video/video_input.h"
#include "content/default_content.h"
#include "engine/core/log.h"
#include "engine/data/file_error.h"
#include "engine/data/input_file.h"
#include "engine/data/output_file.h"
#include "engine/data/same_file.h"
#include "host/host.h"
#include "runner/session_runner.h"
#include "session/session_script.h"
#include "sim/camera/camera_session.h"
#include "sim/camera/stop_signals.h"
#include "sim/camera/video_output.h"
#include "sim/cli/command_line.h"
#include "sim/view/frame_recorder.h"
#include "sim/view/page_writer.h"
#include "sim/view/painter_kit.h"

namespace ll::sim {

namespace {

// A kit that reads no camera frame for this many application frames has lost its camera.
constexpr long kFramesWithoutCamera = 3000;

// A variable that is set but empty counts as no display.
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


// Both branches need the real frame size, so the source must be open by the time this is called.
camera::Intrinsics intrinsicsFor(const CameraArguments& a, const std::optional<camera::Intrinsics>& file,
                                 cv::Size frameSize) {
  if (!file) return camera::intrinsicsFromFieldOfView(frameSize, a.fieldOfView);
  return camera::fitIntrinsicsToFrames(*file, frameSize, a.intrinsicsPath);
}

// An exception from the set-up or from the frames skips the finishing steps below and is reported
// by runCameraCommand. Failures while finishing are caught here one by one.
int run(const CameraArguments& a, const content::ContentFiles& files, std::ostream& out, std::ostream& err) {
  // From here a signal stops the run after its frame (at once, before the first), and the outputs
  // are still finished.
  StopSignals signals;
  std::vector<std::string> outputs, inputs;
  for (const std::string* path : {&a.outPath, &a.viewPath, &a.tracePath}) {
    if (!path->empty()) outputs.push_back(*path);
  }
  for (const std::string* path : {&a.video, &a.intrinsicsPath, &a.sessionPath}) {
    if (!path->empty()) inputs.push_back(*path);
  }
  // Checked before any output is opened, since opening one could already destroy an input of the
  // same name.
  refuseOutputsOverInputs(outputs, inputs);
  // The page is written after the run: a wrong name or folder is refused before it.
  if (!a.viewPath.empty()) requireWritableTarget(a.viewPath);
  std::optional<SessionScript> script;
  if (!a.sessionPath.empty()) script = readSessionFile(a.sessionPath);
  std::optional<camera::Intrinsics> intrinsicsFile;
  if (!a.intrinsicsPath.empty()) intrinsicsFile = camera::loadIntrinsics(a.intrinsicsPath);

  std::unique_ptr<camera::FrameSource> source =
      a.video.empty() ? camera::openCameraDevice(a.device) : camera::openVideoFile(a.video);
  // The name, frame size and frame rate are read from the source here because it is moved into the
  // kit below; after that it is reached through camera.cameraKit().source().
  const std::string sourceName = source->describe();
  camera::CameraKitOptions kitOptions;
  kitOptions.faces = camera::renderItemFace;
  kitOptions.qrDecoder = camera::zxingDecodeQr;
  kitOptions.intrinsics = intrinsicsFor(a, intrinsicsFile, source->frameSize());
  std::unique_ptr<VideoOutput> video;
  if (!a.outPath.empty()) {
    video = std::make_unique<VideoOutput>(
        a.outPath, a.fixedFrameRate > 0 ? a.fixedFrameRate : source->frameRate(), source->frameSize());
  }
  CameraSession camera(std::make_unique<camera::CameraTrackingKit>(std::move(source), files, kitOptions));
  if (video) camera.writeVideo(std::move(video));
  if (a.window && hasDisplay()) camera.openWindow("ledgerlens camera");
  camera.stopWhen([&signals] { return signals.requested(); });
  std::unique_ptr<CameraTrace> trace;
  // The camera gets a plain pointer while the trace stays owned here, which is why it is detached
  // before the trace is finished.
  if (!a.tracePath.empty()) {
    trace = std::make_unique<CameraTrace>(a.tracePath);
    camera.traceTo(trace.get());
  }

  // Declared outside the inner scope because the options hold a plain pointer to it and the page
  // is written from it after the Host is gone.
  std::unique_ptr<view::FrameRecorder> recorder;
  if (!a.viewPath.empty()) recorder = std::make_unique<view::FrameRecorder>(view::painterKitJson(files));
  RunOptions options;
  // A video's frames are its clock: one application frame a video frame, at the video's own rate,
  // so that a clip of 15 frames a second plays its delays at their length.
  int frameRate = a.fixedFrameRate;
  if (frameRate == 0 && !a.video.empty()) {
    const double rate = camera.cameraKit().source().frameRate();
    // A rate of 29.97 becomes 30. A rate outside 1 to 1000, such as 0 from a file that does not
    // tell, leaves frameRate at 0.
    if (rate >= 1 && rate <= 1000) frameRate = static_cast<int>(std::lround(rate));
  }
  options.quiet = a.quiet;
  if (recorder) options.listeners.push_back(recorder.get());
  options.errors = &err;

  int status = 0;
  {
    // The Host works on the kit that the camera owns, so it lives in this inner scope and is
    // destroyed before the camera.
    host::Host host(files, camera.cameraKit(), frameRate);
    host.watch(camera);
    SessionRunner runner(host, options, out, camera);
    runner.startUp();
    if (script) {
      const SessionResult result = runner.run(*script);
      out << summaryLine(script->file, result) << "\n";
      runner.endSession();
      status = result.exitStatus();
    } else {
      runner.nameSession(sourceName);
      const camera::CameraTrackingKit& kit = camera.cameraKit();
      Application& app = host.app();
      std::uint64_t lastRead = kit.framesRead();
      long idle = 0;
      // A signal ends this loop too: the callback given to stopWhen has the application asked to
      // quit after the current frame.
      while (!kit.ended() && !camera.closed() && !app.quitRequested()) {
        runner.runFrames(1);
        // Counts application frames in a row that brought no new camera frame; a single new one
        // resets it. At 30 application frames a second the limit of 3000 is 100 seconds of
        // application time.
        idle = kit.framesRead() == lastRead ? idle + 1 : 0;
        lastRead = kit.framesRead();
        if (idle >= kFramesWithoutCamera) {
          err << "ledgerlens camera: " << sourceName << ": no frame came for " << kFramesWithoutCamera
              << " application frames\n";
          status = 2;
          break;
        }
      }
      // Marked before endSession, so that the session is already known as stopped when it is
      // closed.
      if (status == 2) runner.markStopped();
      runner.endSession();
    }
    const std::string stopped = camera.cameraKit().source().stopReason();
    if (!stopped.empty()) err << "ledgerlens camera: " << sourceName << ": " << stopped << "\n";
    // Overrides the script's own result: a session whose checks all held still gives 2 if no
    // picture was ever read.
    if (camera.cameraKit().framesRead() == 0) {
      err << "ledgerlens camera: " << sourceName << ": no frame could be read\n";
      status = 2;
    }
  }
  const bool interrupted = signals.requested();
  // The signal's status replaces whatever was set above, and the steps below take care not to
  // overwrite it.
  if (interrupted) {
    out << "ledgerlens camera: stopped by a signal after " << camera.cameraKit().framesRead()
        << " frames; finishing the outputs\n";
    status = StopSignals::kExitStatus;
  }
  // With quiet set, the summary still appears for a scriptless run that failed and for an
  // interrupted one; a quiet script with a failed check does not print it.
  if (!a.quiet || (!script && status != 0) || interrupted) {
    std::vector<std::string> texts;
    // QR text comes from whatever the camera saw, so control characters are escaped before they
    // reach the terminal.
    for (const std::string& text : camera.textsRead()) texts.push_back("\"" + hexEscapeControl(text) + "\"");
    out << "camera: " << camera.cameraKit().framesRead() << " frames of " << sourceName << "; found "
        << joined(camera.itemsFound()) << "; QR codes read " << joined(texts) << "\n";
  }
  // Each output is finished whatever became of the other: a failure is said, and the status is 2.
  auto failed = [&](const std::exception& e) {
    err << "ledgerlens camera: " << e.what() << "\n";
    if (status != StopSignals::kExitStatus) status = 2;
  };
  if (trace) {
    // Detached first, so the camera no longer holds the trace while it is being finished and later
    // destroyed.
    camera.traceTo(nullptr);
    try {
      trace->finish();
      if (!a.quiet) out << "wrote " << a.tracePath << "\n";
    } catch (const std::runtime_error& e) {
      failed(e);
    }
  }
  if (VideoOutput* written = camera.video()) {
    try {
      written->finish();
      if (!a.quiet) out << "wrote " << a.outPath << ": " << written->framesWritten() << " frames\n";
    } catch (const std::runtime_error& e) {
      failed(e);
    }
  }
  if (recorder) {
    try {
      const std::size_t bytes = view::writePage(a.viewPath, *recorder);
      if (const std::optional<std::string> note = recorder->limitNote()) out << "ledgerlens: " << *note << "\n";
      if (!a.quiet) {
        // Rounds up to whole KiB: 1024 bytes give 1, 1025 give 2.
        out << "wrote " << a.viewPath << ": " << (bytes + 1023) / 1024 << " KiB, " << recorder->frameCount()
            << " frames\n";
      }
    } catch (const std::runtime_error& e) {
      failed(e);
    }
  }
  // The summary is an output too: one lost to a full disk or a closed pipe is said where it can be.
  errno = 0;
  out.flush();
  if (!out) {
    // Saved at once, because writing to err could change errno.
    const int error = errno;
    err << "ledgerlens camera: the output cannot be written (" << systemReason(error, "write failed") << ")\n";
    if (status != StopSignals::kExitStatus) status = 2;
  }
  return status;
}

}  // namespace

int runCameraCommand(const CameraArguments& a, const std::string& executablePath, std::ostream& out,
                     std::ostream& err) {
  content::ContentFiles files;
  try {
    // Content has its own try block because its message is printed as it stands, without the
    // command's prefix.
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
