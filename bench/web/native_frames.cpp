// ll_native_frames: the desktop side of bench/web/frame_time.js. Plays the first frames of a video
// through the browser build's own application (web/app's WebApp, built natively): each frame
// handed over as RGBA pixels, the camera kit on it (tracking, and QR codes read with ZXing within
// the frame, as the desktop reads them; the faces drawn by the desktop's drawing) and one
// application frame, recorded for the page's painter. The recorded frames are taken after each
// frame, untimed, as the page takes them. One thread, as the module has. Prints one JSON object: the frames' size, each frame's milliseconds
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
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/faces/item_face.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "camera/video/video_input.h"
#include "engine/data/output_file.h"
#include "web/app/web_app.h"

namespace {

using namespace ll;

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

    web::WebApp app(LL_CONTENT_DIR, camera::renderItemFace, camera::zxingDecodeQr);
    std::ostringstream ms, tracked;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const auto start = std::chrono::steady_clock::now();
      app.frame(frames[f].data, frames[f].cols, frames[f].rows);
      const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      app.takeFrames();
      int seen = 0;
      for (const camera::SeenItem& item : app.items()) seen += item.tracked ? 1 : 0;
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
