#include "sim/camera/video_output.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "camera/video/video_input.h"
#include "engine/data/output_file.h"

namespace ll::sim {

namespace {

namespace fs = std::filesystem;

// Which writer and codec a file name asks for. The backends are named, never left to OpenCV's
// choice, so that the name is only ever a file's: no backend reads it as a pipeline.
// The file is read back by the same backend. OpenCV's own AVI index counts frames exactly; FFmpeg's
// count of a container may come from its duration, a frame off.
struct Container {
  int api;
  int fourcc;
  std::uint64_t countSlack = 1;
};

Container containerFor(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".mp4" || ext == ".m4v" || ext == ".mov") {
    return {cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v')};
  }
  if (ext == ".avi") return {cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 0};
  return {cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G')};
}

// How many frames the finished file plays: its own count, when its last frame can be decoded too;
// 0 when it cannot be opened.
std::uint64_t framesPlayable(const std::string& path, int api, cv::Size size) {
  cv::VideoCapture capture;
  try {
    if (!capture.open(path, api)) return 0;
    const double count = capture.get(cv::CAP_PROP_FRAME_COUNT);
    if (!(count >= 1 && count < 1e12)) return 0;
    capture.set(cv::CAP_PROP_POS_FRAMES, count - 1);
    cv::Mat last;
    if (!capture.read(last) || last.size() != size) return 0;
    return static_cast<std::uint64_t>(count);
  } catch (const cv::Exception&) {
    return 0;
  }
}

// Why a file fell short, in the system's words when its cause can be seen afterwards.
std::string shortfallReason(const std::string& temporary, std::uint64_t written, std::uint64_t playable) {
  struct statvfs disk {};
  const std::string folder = fs::path(temporary).parent_path().empty() ? "." : fs::path(temporary).parent_path().string();
  if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return std::strerror(ENOSPC);
  struct rlimit limit {};
  struct stat file {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      ::stat(temporary.c_str(), &file) == 0 && static_cast<rlim_t>(file.st_size) >= limit.rlim_cur) {
    return std::strerror(EFBIG);
  }
  return "the video written holds " + std::to_string(playable) + " of its " + std::to_string(written) + " frames";
}

// Flushes the file's data to the disk: a late write error (EIO, a full disk on a network file
// system) shows here. Empty when it succeeded.
std::string syncError(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  return result == 0 ? std::string() : std::strerror(error);
}

}  // namespace

VideoOutput::VideoOutput(const std::string& path, double framesPerSecond, cv::Size size) : path_(path), size_(size) {
  camera::silenceVideoLibraryLogs();
  if (size.width <= 0 || size.height <= 0) throw std::runtime_error(path + ": the camera gives no frame size to write");
  requireWritableTarget(path);
  // The temporary file is made new (never a file or a link already there), before OpenCV's writer
  // opens it by name.
  FileBeside made = createFileBeside(path);
  temporary_ = std::move(made.path);
  std::fclose(made.file);
  std::error_code error;
  const Container container = containerFor(path);
  bool opened = false;
  try {
    opened = writer_.open(temporary_, container.api, container.fourcc, framesPerSecond > 0 ? framesPerSecond : 30,
                          size, true) &&
             writer_.isOpened();
  } catch (const cv::Exception&) {
    opened = false;
  }
  if (!opened) {
    fs::remove(temporary_, error);
    throw std::runtime_error(path + ": cannot be written as a video");
  }
}

VideoOutput::~VideoOutput() {
  if (finished_) return;
  if (writer_.isOpened()) writer_.release();
  std::error_code ignored;
  fs::remove(temporary_, ignored);
}

void VideoOutput::write(const cv::Mat& frame) {
  if (finished_) return;
  writer_.write(frame);
  ++frames_;
}

void VideoOutput::finish() {
  if (finished_) return;
  finished_ = true;
  writer_.release();
  std::error_code error;
  auto fail = [&](const std::string& reason) {
    fs::remove(temporary_, error);
    return std::runtime_error(path_ + ": " + reason);
  };
  const Container container = containerFor(path_);
  if (const std::string failed = syncError(temporary_); !failed.empty()) throw fail(failed);
  if (frames_ > 0) {
    const std::uint64_t playable = framesPlayable(temporary_, container.api, size_);
    if (playable + container.countSlack < frames_ || playable > frames_ + container.countSlack) {
      throw fail(shortfallReason(temporary_, frames_, playable));
    }
  }
  try {
    moveIntoPlace(temporary_, path_);
  } catch (const FileError& e) {
    throw fail(e.reason());
  }
}

}  // namespace ll::sim
