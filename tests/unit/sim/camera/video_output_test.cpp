/*
 * Writes small videos through VideoOutput and looks at the folder before, during and after. The
 * new video must take its name in finish() and not earlier, so a run that is dropped, refused or
 * cut short leaves the older file, and no temporary file may remain. Each test works in a folder
 * named after itself.
 */
#include "sim/camera/video_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/videoio.hpp>
#include <stdexcept>
#include <string>

namespace ll::sim {
namespace {

namespace fs = std::filesystem;

class VideoOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("ll_video_output_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left under the same name, as the tests count
    // the files here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void writeFrames(VideoOutput& video, int frames) {
    // The colour changes from frame to frame; values beyond 0 to 255 are clamped when the 8-bit
    // image is filled, so the 200 frames of the limit test work too.
    for (int i = 0; i < frames; ++i) video.write(cv::Mat(kSize, CV_8UC3, cv::Scalar(i * 9, 80, 200 - i * 9)));
  }
  static int framesIn(const std::string& file) {
    cv::VideoCapture capture(file, cv::CAP_OPENCV_MJPEG);
    int count = 0;
    for (cv::Mat frame; capture.read(frame);) ++count;
    return count;
  }
  static std::string text(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Leaves through _exit on each path, so the child never returns into the test: 3 if nothing was
  // thrown, 4 for another message, 5 if the older file changed, 6 if a further file was left, 0
  // otherwise.
  [[noreturn]] void writeUnderAFileSizeLimit() const {
    // By default SIGXFSZ would kill the process at the limit. Ignored, it lets the write fail with
    // EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      VideoOutput video(path("out.avi"), 30, kSize);
      writeFrames(video, 200);
      video.finish();
    } catch (const std::runtime_error& e) {
      const bool named = std::string(e.what()) == path("out.avi") + ": " + std::strerror(EFBIG);
      ::_exit(!named ? 4 : text(path("out.avi")) != "an older file" ? 5 : filesIn() != 1 ? 6 : 0);
    }
    ::_exit(3);
  }
  // Counts entries of any kind, folders and links included.
  int filesIn() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

  static inline const cv::Size kSize{64, 48};
  fs::path dir_;
};

TEST_F(VideoOutputs, AFinishedVideoReplacesTheFileWithEveryFrame) {
  std::ofstream(path("out.avi")) << "an older file";
  VideoOutput video(path("out.avi"), 30, kSize);
  writeFrames(video, 9);
  EXPECT_EQ(text(path("out.avi")), "an older file") << "replaced before it was finished";
  video.finish();
  EXPECT_EQ(framesIn(path("out.avi")), 9);
  EXPECT_EQ(filesIn(), 1) << "a temporary file was left";
}

TEST_F(VideoOutputs, AnUnfinishedVideoLeavesWhatWasThere) {
  std::ofstream(path("out.avi")) << "an older file";
  {
    VideoOutput video(path("out.avi"), 30, kSize);
    writeFrames(video, 3);
  }
  // The video was destroyed without finish() at the brace above, which must discard its frames.
  EXPECT_EQ(text(path("out.avi")), "an older file");
  EXPECT_EQ(filesIn(), 1);
}

TEST_F(VideoOutputs, RefusesALinkOrAFolderAtTheNameWithoutTouchingIt) {
  std::ofstream(path("elsewhere.avi")) << "kept";
  fs::create_symlink(path("elsewhere.avi"), path("link.avi"));
  fs::create_directories(path("folder.avi"));
  for (const std::string name : {"link.avi", "folder.avi"}) {
    try {
      VideoOutput video(path(name), 30, kSize);
      ADD_FAILURE() << name << " was opened";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path(name) + ": is a ", 0), 0u) << e.what();
    }
  }
  // Opening the link for writing would have emptied the file it points to.
  EXPECT_EQ(text(path("elsewhere.avi")), "kept");
  // The file, the link and the folder made above, with nothing added by the two refusals.
  EXPECT_EQ(filesIn(), 3);
}

// Past the process's file size limit every write fails (EFBIG), as on a full disk; OpenCV's writer
// says nothing of it, and the check of the finished file must. Run in a child process, whose exit
// code says what it found: 0 the right refusal with the old file kept.
TEST_F(VideoOutputs, AVideoCutShortByAFailedWriteIsRefusedWithTheReasonAndTheOldFileKept) {
  // This style starts the test program anew for the child, which runs SetUp and writes the older
  // file again before it reaches the limit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::ofstream(path("out.avi")) << "an older file";
  EXPECT_EXIT(writeUnderAFileSizeLimit(), testing::ExitedWithCode(0), "");
}
}  // namespace
}  // namespace ll::sim
