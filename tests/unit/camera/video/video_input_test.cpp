/*
 * Each test writes small Motion JPEG clips, or things that only look like clips, into a temporary
 * folder and opens them by path through openVideoFile. A good clip is read until read() returns
 * false, checking size, type and count on the way. A bad one must throw, and refusal() turns that
 * exception into text so that the whole message can be compared, path included.
 */
#include "camera/video/video_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <opencv2/videoio.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace ll::camera {
namespace {

namespace fs = std::filesystem;

class VideoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test keeps tests apart when they run side by side.
    dir_ = fs::path(::testing::TempDir()) /
           ("ll_frame_source_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted run may have left, since TearDown would not have run then.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string clip(const std::string& name, cv::Size size, int frames) const {
    const std::string path = (dir_ / name).string();
    cv::VideoWriter writer(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30, size);
    // Grey rises by 5 a frame, from 30 in frame 0 to 60 in frame 6. With zero frames nothing is
    // written.
    for (int i = 0; i < frames; ++i) writer.write(cv::Mat(size, CV_8UC3, cv::Scalar::all(30 + 5 * i)));
    return path;
  }
  std::string refusal(const std::string& path) const {
    try {
      openVideoFile(path);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    // Returned when nothing was thrown, so a comparison with an expected message fails readably.
    return "opened";
  }

  fs::path dir_;
};

TEST_F(VideoFiles, GivesEveryFrameOfAVideoAtItsSizeThenEnds) {
  const auto source = openVideoFile(clip("clip.avi", {160, 120}, 7));
  EXPECT_EQ(source->frameSize(), cv::Size(160, 120));
  int frames = 0;
  for (cv::Mat frame; source->read(frame); ++frames) {
    EXPECT_EQ(frame.size(), cv::Size(160, 120));
    EXPECT_EQ(frame.type(), CV_8UC3);
  }
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(source->stopReason(), "");
}

TEST_F(VideoFiles, RefusesFramesTooSmallToTrackOnceWhenItOpens) {
  // One side below 16 is enough: 640x1 fails by height, 8x480 by width.
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(640, 1), cv::Size(8, 480)}) {
    const std::string path = clip("small.avi", size, 3);
    EXPECT_EQ(refusal(path), path + ": its frames are " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + " pixels, too small to track (at least 16x16)");
  }
}

TEST_F(VideoFiles, RefusesWhatIsNotAVideoFileNamingIt) {
  const std::string empty = clip("empty.avi", {160, 120}, 0);
  const fs::path fifo = dir_ / "fifo.avi";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.avi");
  std::ofstream(dir_ / "words.avi") << "not a video\n";
  struct Case {
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {fifo.string(), fifo.string() + ": is a FIFO, not a file"},
      {(dir_ / "folder.avi").string(), (dir_ / "folder.avi").string() + ": is a directory, not a file"},
      {(dir_ / "missing.avi").string(), (dir_ / "missing.avi").string() + ": no such video file"},
      {(dir_ / "words.avi").string(), (dir_ / "words.avi").string() + ": cannot be read as a video"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.path), c.message);
  const std::string emptyRefusal = refusal(empty);
  // Either message is accepted, because the video backend may open a file without frames or refuse
  // it outright.
  EXPECT_TRUE(emptyRefusal == empty + ": gives no frame that can be read" ||
              emptyRefusal == empty + ": cannot be read as a video")
      << emptyRefusal;
}

}  // namespace
}  // namespace ll::camera
