#include "sim/cli/command_line.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>

#include "camera/faces/print_kit.h"
#include "content/default_content.h"
#include "engine/data/csv.h"
#include "engine/data/same_file.h"
#include "sim/camera/camera_command.h"
#include "sim/runner/session_runner.h"
#include "sim/view/frame_recorder.h"
#include "sim/view/page_writer.h"

#ifndef LL_SOURCE_CONTENT_DIR
#define LL_SOURCE_CONTENT_DIR "content"
#endif

namespace ll::sim {

namespace {

constexpr const char* kUsage = R"(ledgerlens: the companion application of the coin ledger card game

usage:
  ledgerlens                       start on the default content and play the demo session
  ledgerlens run FILE.session ...  play these sessions, in order, each on a fresh start
  ledgerlens play                  read session commands from the keyboard
  ledgerlens camera [OPTIONS]      run on a camera's or a video's frames, the content drawn over them
  ledgerlens print-kit DIR         write every printed item to DIR as an image, and kit.pdf to print
  ledgerlens --help                this text

options:
  --fps N          fix the frame rate at N frames per second
  --quiet          print only failures
  --trace FILE     write every frame's state to FILE (one JSON object per line)
  --view PAGE.html write a page that plays the sessions back as the phone's screen showed them
  --content DIR    run on another content folder (deck.csv, localization.csv, demo.session)

camera options (and --fps, --quiet, --view, --content as above):
  --device N       read camera N (the default: camera 0)
  --video FILE     read the frames of a video file instead
  --out FILE       write the frames with the content drawn over them (.avi: MJPG, .mp4: mp4v)
  --trace FILE     for camera, one JSON object a camera frame: each tracked item's name, its four
                   printed corners in image pixels (TL, TR, BR, BL), measured or carried over
  --intrinsics FILE  the camera's matrix and distortion (OpenCV YAML, XML or JSON)
  --fov DEG        without an intrinsics file, the camera's vertical field of view (default 60)
  --session FILE   play a session while the frames run: wait, frames, tap, toggle, key, expect,
                   dump, and click X Y (a click on pixel X, Y of the camera image); the video is
                   the camera, so show, move, hide and qr are refused
  --no-window      draw into no window (there is one only with a display)
  Without --session it runs until the video ends or the window is closed (Esc or q), then prints
  the frames read, the items found and the QR texts read. A click in the window taps the field
  under the pointer.

exit status: 0 every expect held, 1 an expect failed, 2 a session could not be run
)";

struct Arguments {
  std::string command;  // "", "run", "play", "camera", "print-kit", "help"
  std::vector<std::string> files;
  RunOptions options;
  std::string contentDir;
  std::string viewPath;  // --view
  std::size_t commandIndex = 0;  // where the command's word stands in the arguments
};

// Throws std::invalid_argument with the reason.
Arguments parseArguments(const std::vector<std::string>& args) {
  Arguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* option) -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(option) + " needs a value");
      return args[++i];
    };
    if (a.command == "camera") {
      // The camera command reads its own options.
      a.files.push_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      a.command = "help";
    } else if (arg == "--quiet") {
      a.options.quiet = true;
    } else if (arg == "--fps") {
      const std::string& v = value("--fps");
      std::size_t used = 0;
      int fps = 0;
      try {
        fps = std::stoi(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != v.size() || fps < 1 || fps > 1000) {
        throw std::invalid_argument("--fps needs a whole number from 1 to 1000, got '" + v + "'");
      }
      a.options.fixedFrameRate = fps;
    } else if (arg == "--trace") {
      a.options.tracePath = value("--trace");
    } else if (arg == "--view") {
      a.viewPath = value("--view");
    } else if (arg == "--content") {
      a.contentDir = value("--content");
    } else if (!arg.empty() && arg[0] == '-') {
      throw std::invalid_argument("unknown option '" + arg + "' (see ledgerlens --help)");
    } else if (a.command.empty() && (arg == "run" || arg == "play" || arg == "camera" || arg == "print-kit")) {
      a.command = arg;
      a.commandIndex = i;
    } else if (a.command == "run" || (a.command == "print-kit" && a.files.empty())) {
      a.files.push_back(arg);
    } else {
      throw std::invalid_argument("unexpected argument '" + arg + "' (see ledgerlens --help)");
    }
  }
  if (a.command == "run" && a.files.empty()) throw std::invalid_argument("run needs at least one session file");
  if (a.command == "print-kit" && a.files.empty()) throw std::invalid_argument("print-kit needs a folder to write to");
  return a;
}

int playInteractive(const content::ContentFiles& files, const RunOptions& options, std::istream& in,
                    std::ostream& out) {
  SessionRunner runner(files, options, out);
  runner.startUp();
  if (options.recorder) options.recorder->nameSession("stdin");
  out << "ledgerlens play: type session commands, one a line (end with Ctrl-D)\n";
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    try {
      std::optional<SessionLine> line = parseSessionLine("stdin", number, text);
      if (!line) continue;
      if (!runner.runLine(*line, "stdin")) {
        if (runner.result().quit) break;
        // A line that could not be run stops a file, but at the keyboard the user simply retries.
        out << "(line not run)\n";
        runner.clearStop();
      }
    } catch (const SessionError& e) {
      out << e.what() << "\n";
    }
  }
  runner.finish();
  const SessionResult& result = runner.result();
  if (options.recorder) options.recorder->endSession(result.checks - result.failures, result.failures, false);
  return result.failures > 0 ? 1 : 0;
}

}  // namespace

std::string findDefaultContent(const std::string& executablePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "ledgerlens" / "content";
    if (fs::exists(installed / "deck.csv", ec)) return installed.string();
  }
  return LL_SOURCE_CONTENT_DIR;
}

int runCommandLine(const std::vector<std::string>& args, const std::string& executablePath, std::istream& in,
                   std::ostream& out) {
  Arguments a;
  try {
    a = parseArguments(args);
  } catch (const std::invalid_argument& e) {
    out << "ledgerlens: " << e.what() << "\n";
    return 2;
  }
  if (a.command == "help") {
    out << kUsage;
    return 0;
  }
  if (a.command == "camera") {
    // Options given before the word belong to it as well.
    std::vector<std::string> cameraArgs = args;
    cameraArgs.erase(cameraArgs.begin() + static_cast<std::ptrdiff_t>(a.commandIndex));
    if (std::find(cameraArgs.begin(), cameraArgs.end(), "--help") != cameraArgs.end()) {
      out << kUsage;
      return 0;
    }
    return runCameraCommand(cameraArgs, executablePath, out);
  }
  const std::string contentDir = a.contentDir.empty() ? findDefaultContent(executablePath) : a.contentDir;
  content::ContentFiles files;
  try {
    files = content::loadContentFiles(contentDir);
  } catch (const std::runtime_error& e) {
    // Content errors (CsvError, AnimatorFileError) already read "FILE:LINE: reason".
    out << e.what() << "\n";
    return 2;
  }
  if (a.command == "print-kit") return camera::printKit(a.files.front(), files, out);
  try {
    if (a.command.empty()) a.files = {contentDir + "/demo.session"};
    std::vector<std::string> inputs = files.inputFiles;
    inputs.insert(inputs.end(), a.files.begin(), a.files.end());
    refuseOutputsOverInputs({a.options.tracePath, a.viewPath}, inputs);
    std::unique_ptr<view::FrameRecorder> recorder;
    if (!a.viewPath.empty()) {
      recorder = std::make_unique<view::FrameRecorder>(files);
      a.options.recorder = recorder.get();
    }
    int status = 0;
    if (a.command == "play") {
      status = playInteractive(files, a.options, in, out);
    } else {
      status = runSessionFiles(a.files, files, a.options, out);
    }
    if (recorder) {
      const std::size_t bytes = view::writePage(a.viewPath, *recorder);
      if (!a.options.quiet) {
        out << "wrote " << a.viewPath << ": " << (bytes + 1023) / 1024 << " KiB, " << recorder->frameCount()
            << " frames of " << recorder->sessionCount() << (recorder->sessionCount() == 1 ? " session" : " sessions")
            << "\n";
      }
    }
    return status;
  } catch (const std::exception& e) {
    out << "ledgerlens: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace ll::sim
