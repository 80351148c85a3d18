// ll_native_frames: the desktop side of bench/web/frame_time.js. Plays the first frames of a video
// through the application as the browser build's module plays the page's frames (web/module's
// WebApp::frame): each frame handed over as RGBA pixels to the page's frame source, the camera kit
// on it (tracking, and QR codes read with ZXing within the frame, as the desktop reads them) and
// one application frame of the session runner, recorded for the page's painter; the first frame
// starts the application. The recorded frames are taken after each frame, untimed, as the page
// takes them. One thread, as the module has. Prints one JSON object: the frames' size, each frame's milliseconds
// and how many items were tracked after it. `--rgba-out` also writes the decoded frames, one after
// another, so that the browser is fed the very pixels timed here.
//
//   ll_native_frames --video FILE.avi --frames N [--rgba-out FILE.rgba]
//
// Exit status: 0 timed, 2 when the arguments are wrong or the video cannot be read.

#include <chrono>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/camera_tracking_kit.h"
#include "camera/source/frame_source.h"
#include "content/default_content.h"
#include "engine/data/output_file.h"
#include "sim/runner/session_runner.h"
#include "sim/view/frame_recorder.h"
#include "web/module/page_frame_source.h"

namespace {

using namespace ll;

// The session runner's camera, as the module's: the kit, nothing painted after a frame (the page
// paints), no clicks.
class BenchCamera : public sim::SessionCamera {
 public:
  explicit BenchCamera(camera::CameraTrackingKit& kit) : kit_(kit) {}
  TrackingKit& kit() override { return kit_; }
  void frameRan(Application&) override {}
  Pick pick(Application&, double, double) override { return {}; }

 private:
  camera::CameraTrackingKit& kit_;
};

// The video's first `count` frames (fewer if it is shorter), as RGBA: the page's pixels.
std::vector<cv::Mat> readFrames(const std::string& video, int count) {
  const std::unique_ptr<camera::FrameSource> source = camera::openVideoFile(video);
  std::vector<cv::Mat> frames;
  for (cv::Mat bgr; static_cast<int>(frames.size()) < count && source->read(bgr);) {
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    frames.push_back(rgba);
  }
  if (frames.empty()) throw std::runtime_error(video + ": gave no frame");
  return frames;
}

void writeFrames(const std::vector<cv::Mat>& frames, const std::string& path) {
  OutputFile out(path);
  for (const cv::Mat& f : frames) {
    const cv::Mat whole = f.isContinuous() ? f : f.clone();
    out.write(std::string_view(reinterpret_cast<const char*>(whole.data), whole.total() * whole.elemSize()));
  }
  out.commit();
}

int usage(const std::string& problem) {
  std::cerr << "ll_native_frames: " << problem << "\n"
            << "usage: ll_native_frames --video FILE.avi --frames N [--rgba-out FILE.rgba]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string video, rgbaOut;
  int count = 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg != "--video" && arg != "--frames" && arg != "--rgba-out") return usage("unknown argument \"" + arg + "\"");
    if (i + 1 >= args.size() || args[i + 1].empty()) return usage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--video") video = value;
    if (arg == "--rgba-out") rgbaOut = value;
    if (arg == "--frames") {
      try {
        count = std::stoi(value);
      } catch (const std::exception&) {
        count = 0;
      }
      if (count <= 0) return usage("--frames needs a positive whole number, not \"" + value + "\"");
    }
  }
  if (video.empty()) return usage("--video is missing");
  if (count == 0) return usage("--frames is missing");

  try {
    cv::setNumThreads(1);
    const std::vector<cv::Mat> frames = readFrames(video, count);
    if (!rgbaOut.empty()) writeFrames(frames, rgbaOut);

    const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
    auto source = std::make_unique<web::PageFrameSource>();
    web::PageFrameSource& page = *source;
    camera::CameraTrackingKit kit(std::move(source), files);
    BenchCamera benchCamera(kit);
    sim::RunOptions options;
    options.fixedFrameRate = 30;  // the page's camera rate, one application frame a camera frame
    options.quiet = true;
    options.camera = &benchCamera;
    sim::view::FrameRecorder recorder("");  // its frames only taken as they come
    options.recorder = &recorder;
    std::ostringstream transcript;
    sim::SessionRunner runner(files, options, transcript);

    std::ostringstream ms, tracked;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const auto start = std::chrono::steady_clock::now();
      page.put(frames[f].data, frames[f].cols, frames[f].rows);
      if (f == 0) {
        runner.startUp();
      } else {
        runner.runFrames(1);
      }
      const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      recorder.takeFrames();
      int seen = 0;
      for (const camera::SeenItem& item : kit.items()) seen += item.tracked ? 1 : 0;
      ms << (f ? "," : "") << elapsed;
      tracked << (f ? "," : "") << seen;
    }
    std::cout << "{\"width\":" << frames[0].cols << ",\"height\":" << frames[0].rows << ",\"ms\":[" << ms.str()
              << "],\"tracked\":[" << tracked.str() << "]}\n";
  } catch (const std::exception& e) {
    std::cerr << "ll_native_frames: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
