// The camera's inputs from files: a video played through the file frame source, or an intrinsics
// file read through the intrinsics reader. The first byte chooses which (even: a video, odd:
// intrinsics); the rest is the file. Whatever the bytes, the file either plays (every frame 8-bit
// BGR at the size the source gave, at least the smallest it accepts) or reads (a camera whose
// numbers are finite and whose focal lengths are positive), or it is refused with one message on
// one line that starts with the file's name. Nothing may crash, hang or leak.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "camera/source/intrinsics.h"
#include "camera/video/video_input.h"
#include "tests/fuzz/fuzz_check.h"

using namespace ll;

namespace {

// Frames played of a video before it counts as playing: enough to pass any header and a few chunks.
constexpr int kFramesPlayed = 40;

// The input as a file of its own, removed when done.
class InputFile {
 public:
  InputFile(std::string_view bytes, const char* extension)
      : path_((std::filesystem::temp_directory_path() / ("ll_fuzz_camera_" + std::to_string(::getpid()) + extension))
                  .string()) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    LL_FUZZ_CHECK(file != nullptr, "cannot write " + path_);
    LL_FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "cannot write " + path_);
    std::fclose(file);
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void checkRefusal(const std::runtime_error& e, const std::string& path) {
  const std::string message = e.what();
  LL_FUZZ_CHECK(fuzz::startsWith(message, path + ": ") && message.size() > path.size() + 2, message);
  LL_FUZZ_CHECK(message.find('\n') == std::string::npos, message);
}

void playVideo(std::string_view bytes) {
  const InputFile file(bytes, ".avi");
  std::unique_ptr<camera::FrameSource> source;
  try {
    source = camera::openVideoFile(file.path());
  } catch (const std::runtime_error& e) {
    checkRefusal(e, file.path());
    return;
  }
  const cv::Size size = source->frameSize();
  LL_FUZZ_CHECK(size.width >= camera::kMinFrameSide && size.height >= camera::kMinFrameSide,
                std::to_string(size.width) + "x" + std::to_string(size.height));
  cv::Mat frame;
  for (int i = 0; i < kFramesPlayed && source->read(frame); ++i) {
    LL_FUZZ_CHECK(frame.size() == size && frame.type() == CV_8UC3, "frame " + std::to_string(i));
  }
  LL_FUZZ_CHECK(source->stopReason().find('\n') == std::string::npos, source->stopReason());
}

void readIntrinsics(std::string_view bytes) {
  const InputFile file(bytes, ".yml");
  camera::Intrinsics camera;
  try {
    camera = camera::loadIntrinsics(file.path());
  } catch (const std::runtime_error& e) {
    checkRefusal(e, file.path());
    return;
  }
  for (double value : camera.matrix.val) LL_FUZZ_CHECK(std::isfinite(value), "a matrix value not finite");
  LL_FUZZ_CHECK(camera.matrix(0, 0) > 0 && camera.matrix(1, 1) > 0, "focal lengths");
  LL_FUZZ_CHECK(camera.imageSize.width >= 1 && camera.imageSize.height >= 1, "image size");
  const double fov = camera.verticalFieldOfView();
  LL_FUZZ_CHECK(fov > 0 && fov < 180, "field of view " + std::to_string(fov));
  for (int i = 0; i < static_cast<int>(camera.distortion.total()); ++i) {
    LL_FUZZ_CHECK(std::isfinite(camera.distortion.at<double>(i)), "a distortion value not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    playVideo(file);
  } else {
    readIntrinsics(file);
  }
  return 0;
}
