/*
 * Runs the camera command by calling runCommandLine directly with runInCameraBackend, on small
 * clips made on the spot, and checks the exit status, the printed text and the files left behind.
 * Scratch gives a test its folder and inputs, camera() puts the fixed leading arguments in front
 * and returns status and text as an Outcome, and framesIn decodes a clip again to count what is
 * really in it. The tables expect status 2 for a refusal, 1 for a failed session check and 0 for a
 * run that went through.
 */
#include "sim/camera/camera_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <opencv2/videoio.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sim/camera/camera_backend.h"
#include "sim/cli/command_line.h"

namespace ll::sim {
namespace {

// A folder of its own for the clips and files of one test, removed with it.
class Scratch {
 public:
  // The random number in the name keeps tests that run at the same time apart: create_directories
  // is content with a folder that exists already, so two tests with one name would share it.
  Scratch() {
    std::mt19937_64 random{std::random_device{}()};
    dir_ = std::filesystem::temp_directory_path() / ("ll_camera_" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  // A copy would name the same folder, and whichever object died first would remove it under the
  // other.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    // With an error_code remove_all reports a failure here instead of throwing, and an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path reaches the command. Binary mode writes the line ends as given.
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
  // A clip of `frames` grey frames with nothing printed in them.
  std::string emptyClip(const std::string& name, int frames, cv::Size size = {160, 120}) const {
    // OpenCV's built-in Motion JPEG writer needs no codec from the system. At 30 frames a second a
    // clip of 20 frames lasts about 0.67 seconds. The writer's destructor completes the file when
    // this method returns.
    cv::VideoWriter writer(path(name), cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30, size);
    for (int i = 0; i < frames; ++i) writer.write(cv::Mat(size, CV_8UC3, cv::Scalar::all(40 + i)));
    return path(name);
  }

 private:
  std::filesystem::path dir_;
};

struct Outcome {
  // A value no test expects, so an outcome that was never filled in fails its check.
  int status = -1;
  std::string out;
};

// The arguments are taken by value because the command's name and its first option are put in
// front of them here; a case lists just what follows.
Outcome camera(std::vector<std::string> args) {
  args.insert(args.begin(), {"camera", "--no-window"});
  // Nothing to read: a command that turned to its input would meet the end at once instead of
  // waiting for a person.
  std::istringstream in;
  std::ostringstream out;
  Outcome outcome;
  // The transcript and the refusals together, in the order written.
  outcome.status = runCommandLine(args, "/nowhere/bin/ledgerlens", in, out, out, runInCameraBackend);
  outcome.out = out.str();
  return outcome;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts by decoding to the end rather than trusting the frame count in the header. A file that
// does not open gives 0, since the first read then fails.
int framesIn(const std::string& path) {
  cv::VideoCapture capture(path, cv::CAP_OPENCV_MJPEG);
  int count = 0;
  for (cv::Mat frame; capture.read(frame);) ++count;
  return count;
}

TEST(CameraCommand, RefusesWhatItCannotOpenWithStatusTwoNamingIt) {
  Scratch scratch;
  const std::string clip = scratch.emptyClip("clip.avi", 3);
  const std::string text = scratch.write("notes.avi", "not a video\n");
  // The list is left without its closing bracket, so this fails as YAML; the next one is valid
  // YAML and lacks just the matrix.
  const std::string malformed = scratch.write("camera.yml", "%YAML:1.0\ncamera_matrix: [1, 2\n");
  const std::string noMatrix = scratch.write("nomatrix.yml", "%YAML:1.0\nimage_width: 640\n");
  const std::string tiny = scratch.emptyClip("tiny.avi", 20, {1, 1});
  // Opening a FIFO for reading waits until somebody writes to it, so a command that opened this
  // before looking at its type would hang the test.
  ASSERT_EQ(::mkfifo(scratch.path("fifo.session").c_str(), 0600), 0);
  // A complete calibration whose height, 120, agrees with the clip and whose width, 1, does not,
  // so the refusal must come from comparing the sizes.
  const std::string narrow = scratch.write("narrow.yml",
                                           "%YAML:1.0\nimage_width: 1\nimage_height: 120\ncamera_matrix: !!opencv-matrix\n"
                                           "  rows: 3\n  cols: 3\n  dt: d\n  data: [ 1, 0, 0.5, 0, 100, 60, 0, 0, 1 ]\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
    // Kept apart from the message because the text between the two is not fixed by the test. Where
    // it is left out, the second search below succeeds trivially.
    std::string reason = {};  // in the message too, after it
  };
  // Several cases give an input as the target of --out, --view or --trace: writing there would
  // destroy what the run is still to read, which is why the clip is counted again at the end.
  const std::vector<Case> cases = {
      {{"--video", scratch.path("missing.avi")}, scratch.path("missing.avi") + ": no such video file"},
      {{"--video", text}, text + ": cannot be read as a video"},
      {{"--video", clip, "--out", scratch.path("no/such/folder/out.avi")},
       scratch.path("no/such/folder/out.avi") + ": its folder " + scratch.path("no/such/folder") + " does not exist"},
      {{"--video", clip, "--out", clip}, clip + ": is the input " + clip},
      {{"--video", clip, "--view", clip}, clip + ": is the input " + clip},
      {{"--video", clip, "--intrinsics", malformed, "--view", malformed}, malformed + ": is the input " + malformed},
      {{"--video", clip, "--out", scratch.path("o.avi"), "--view", scratch.path("o.avi")},
       scratch.path("o.avi") + ": is also the output"},
      {{"--video", clip, "--out", "/dev/full"}, "/dev/full: is a character device, not a file"},
      {{"--video", clip, "--view", scratch.path("no/such/page.html")}, "no/such/page.html: its folder "},
      {{"--video", clip, "--trace", clip}, clip + ": is the input " + clip},
      {{"--video", clip, "--trace", scratch.path("no/such/folder/trace.jsonl")},
       scratch.path("no/such/folder/trace.jsonl") + ": its folder"},
      {{"--video", clip, "--intrinsics", malformed}, malformed + ": malformed"},
      {{"--video", clip, "--intrinsics", noMatrix}, noMatrix + ": has no camera_matrix"},
      {{"--video", clip, "--intrinsics", narrow}, narrow + ": declares images of 1x120 but the frames are 160x120"},
      {{"--video", tiny}, tiny + ": its frames are 1x1 pixels, too small to track"},
      {{"--video", clip, "--intrinsics", scratch.path("none.yml")}, scratch.path("none.yml") + ": ",
       "No such file or directory"},
      {{"--video", clip, "--session", scratch.path("none.session")}, scratch.path("none.session") + ":0: ",
       "No such file or directory"},
      {{"--video", clip, "--session", scratch.path("fifo.session")}, scratch.path("fifo.session") + ":0: is a FIFO, not a file"},
      {{"--video", clip, "--intrinsics", scratch.path("fifo.session")}, scratch.path("fifo.session") + ": is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome refused = camera(c.args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(has(refused.out, c.message)) << refused.out;
    // The search starts one character after the message's start. If the message is missing, find
    // returns npos and npos + 1 wraps to 0, so substr takes the whole text and does not throw.
    EXPECT_TRUE(has(refused.out.substr(refused.out.find(c.message) + 1), c.reason)) << refused.out;
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << "one message: " << refused.out;
  }
  // A refusal must not have made the folder it complained about.
  EXPECT_FALSE(std::filesystem::exists(scratch.path("no/such/folder")));
  EXPECT_EQ(framesIn(clip), 3) << "the clip was written over";
}

// The test makes no clip.avi, so the reasons expected here must come from the arguments, ahead of
// a complaint about the file.
TEST(CameraCommand, RefusesBadArgumentsWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // The zeros lie one below the lowest --fov and --fps allowed, while --device counts from 0 and
  // is tried with a word instead.
  const std::vector<Case> cases = {
      {{"--device", "1", "--video", "clip.avi"}, "camera takes --device or --video, not both"},
      {{"--device", "front"}, "--device needs a whole number from 0 to 255, got 'front'"},
      {{"--fov", "wide"}, "--fov needs degrees from 1 to 170, got 'wide'"},
      {{"--fov", "0"}, "--fov needs degrees from 1 to 170, got '0'"},
      {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000, got '0'"},
      {{"--video"}, "--video needs a value"},
      {{"--trace"}, "--trace needs a value"},
      {{"--trace", ""}, "--trace needs a file name"},
      {{"clip.avi"}, "unexpected argument 'clip.avi' to camera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome refused = camera(c.args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(has(refused.out, std::string("ledgerlens: ") + c.reason)) << refused.out;
  }
}

TEST(CameraCommand, RunsAVideoToItsEndWritingEveryFrameAndSaysWhatItSaw) {
  Scratch scratch;
  const std::string clip = scratch.emptyClip("clip.avi", 12);
  // The field of view lies within the accepted 1 to 170 degrees, so the option must pass without
  // changing the count of frames.
  const Outcome run = camera({"--video", clip, "--out", scratch.path("out.avi"), "--fov", "50"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "camera: 12 frames of video " + clip + "; found none; QR codes read none")) << run.out;
  EXPECT_EQ(framesIn(scratch.path("out.avi")), 12);
}

TEST(CameraCommand, TracesEveryCameraFrameOnALineOfItsOwnAndPutsTheFileInPlaceOnlyWhenComplete) {
  Scratch scratch;
  const std::string clip = scratch.emptyClip("clip.avi", 4);
  // Content that must be gone afterwards: a trace appended to the old file would show this line
  // first.
  const std::string trace = scratch.write("trace.jsonl", "an older trace\n");
  const Outcome run = camera({"--video", clip, "--trace", trace});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "wrote " + trace)) << run.out;
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> expected = {"{\"frame\":0,\"items\":[]}", "{\"frame\":1,\"items\":[]}",
                                             "{\"frame\":2,\"items\":[]}", "{\"frame\":3,\"items\":[]}"};
  // Comparing the whole list checks the count, the order and the numbering from 0 together; a
  // frame in which nothing is seen still has its line, with an empty list.
  EXPECT_EQ(lines, expected);
  // Nothing but the clip and the trace is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path(""))) ++files;
  EXPECT_EQ(files, 2);
}

// Each message begins with the session's path and, for a single line, its number counted from 1. A
// click that hits nothing is just a note and leaves status 0, while a line that cannot be played
// gives 2.
TEST(CameraCommand, PlaysASessionOnTheVideoWithItsChecksDecidingTheStatus) {
  Scratch scratch;
  const std::string clip = scratch.emptyClip("clip.avi", 20);
  struct Case {
    std::string session;
    int status;
    std::string message;
  };
  // The wait of 0.3 seconds is about 9 frames of this clip, so the checks after it are reached
  // well before its 20 frames run out.
  const std::vector<Case> cases = {
      {"wait 0.3\nexpect CardsTracker.IsCardActive false\nexpect hidden T-03\n", 0, ": 2 passed, 0 failed"},
      {"wait 0.3\nexpect CardsTracker.IsCardActive true\n", 1, ":2: expected CardsTracker.IsCardActive true"},
      {"frames 2\nclick 80 60\nframes 1\n", 0, ":2: note: click 80 60 hit nothing: no tracked item under the pixel"},
      {"frames 2\nhide T-03\n", 2, ":2: 'hide' cannot be played under ledgerlens camera"},
      {"frames 2\nexpect CardsTracker.Nothing 1\n", 2, ":2: 'CardsTracker' has no member 'Nothing'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    // The same name serves each case, since opening the stream for writing empties the file first.
    const std::string session = scratch.write("play.session", c.session);
    const Outcome run = camera({"--video", clip, "--session", session});
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_TRUE(has(run.out, session + c.message)) << run.out;
  }
}

}  // namespace
}  // namespace ll::sim
