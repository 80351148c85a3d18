// `ledgerlens camera --trace` on a synthetic clip: the corners it writes for each frame against the
// clip's true corners, the way an outside measurement reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "sim/camera/camera_command.h"
#include "sim/cli/arguments.h"
#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

// Renders a 30-frame clip with two moving items, writes it to a temporary video, runs the camera
// command on it and compares the corners in the resulting trace with the clip's own truth.
// readTrace turns the trace into a map from frame to item, which the test then walks side by side
// with the truth. The two are matched by frame number and item name alone. Tallies build up over
// the whole clip and are judged at the end, so the figure line is printed even when a limit is
// exceeded.
constexpr double kCornerTolerance = 3;  // the clip goes through MJPG on its way
// An item first fully in view at frame 0 may be absent from the trace in frames 0 to 4; from frame
// 5 on its absence counts.
constexpr int kFramesToFind = 5;

struct TracedItem {
  std::array<cv::Point2f, 4> corners;
  bool measured = false;
};

// Frame number -> item name -> what the trace says of it.
std::map<int, std::map<std::string, TracedItem>> readTrace(const std::string& path) {
  // The match must cover the whole line; group 1 is the frame number and group 2 the text of the
  // item list.
  static const std::regex frameRe(R"(^\{"frame":(\d+),"items":\[(.*)\]\}$)");
  static const std::regex itemRe(
      R"re(\{"name":"([^"]*)","corners":\[\[([-0-9.]+),([-0-9.]+)\],\[([-0-9.]+),([-0-9.]+)\],\[([-0-9.]+),([-0-9.]+)\],\[([-0-9.]+),([-0-9.]+)\]\],"measured":(true|false)\})re");
  std::map<int, std::map<std::string, TracedItem>> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::smatch frame;
    if (!std::regex_match(line, frame, frameRe)) {
      ADD_FAILURE() << "not a trace line: " << line;
      continue;
    }
    // Indexing creates the entry even when the item list is empty, so a frame without items still
    // counts towards the size checked in the test.
    auto& items = out[std::stoi(frame[1])];
    const std::string list = frame[2];
    for (auto it = std::sregex_iterator(list.begin(), list.end(), itemRe); it != std::sregex_iterator(); ++it) {
      TracedItem item;
      for (int k = 0; k < 4; ++k) {
        // Group 1 is the name, so corner k has x in group 2 + 2k and y in 3 + 2k: corner 3 reads
        // groups 8 and 9, which leaves group 10 for the flag.
        item.corners[k] = {std::stof((*it)[2 + 2 * k]), std::stof((*it)[3 + 2 * k])};
      }
      item.measured = (*it)[10] == "true";
      items[(*it)[1]] = item;
    }
  }
  return out;
}

TEST(CameraTrace, GivesEveryTrackedItemsCornersWithinThreePixelsOfTheTruth) {
  Scene scene;
  scene.frameCount = 30;
  scene.background = {BackgroundKind::Clutter, 701};
  scene.items.push_back({"T-03", faceOf("T-03"),
                         keyframed({{0, {{200, 240}, 300, 0, 10, -10}}, {29, {{230, 230}, 290, 6, -5, 15}}})});
  scene.items.push_back({"C-02", faceOf("C-02"),
                         keyframed({{5, {{780, 250}, 280, 0, 0, 0}}, {15, {{480, 250}, 280, -4, 0, 10}},
                                    {29, {{470, 245}, 280, 0, 10, 0}}})});
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    return e;
  };
  const SyntheticVideo video(std::move(scene));

  std::mt19937_64 random{std::random_device{}()};
  // The random suffix keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ll_trace_" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  const std::string clip = (dir / "clip.avi").string(), trace = (dir / "trace.jsonl").string();
  writeVideo(video, clip);
  std::ostringstream said;
  const int status = sim::runCameraCommand(
      sim::parseCameraArguments({"--video", clip, "--trace", trace, "--content", LL_CONTENT_DIR, "--quiet", "--no-window"}),
      "", said, said);
  ASSERT_EQ(status, 0) << said.str();
  const auto traced = readTrace(trace);
  std::filesystem::remove_all(dir);

  ASSERT_EQ(static_cast<int>(traced.size()), video.frameCount());
  int compared = 0, off = 0, missing = 0, carried = 0, strangers = 0;
  double worst = 0;
  std::map<std::string, int> firstFull;
  for (int f = 0; f < video.frameCount(); ++f) {
    const std::vector<ItemTruth> truth = video.truth(f);
    const auto& items = traced.at(f);
    for (const auto& [name, item] : items) {
      // An item only partly in view may be listed; one that is out of view, or not in the scene at
      // all, is a stranger.
      const bool inScene = std::any_of(truth.begin(), truth.end(),
                                       [&](const ItemTruth& t) { return t.name == name && t.view != InView::Out; });
      strangers += !inScene;
    }
    for (const ItemTruth& t : truth) {
      if (t.view != InView::Full) continue;
      if (!firstFull.count(t.name)) firstFull[t.name] = f;
      const auto found = items.find(t.name);
      if (found == items.end()) {
        // The line above has already set firstFull for this name, so the lookup here finds a real
        // frame and not a fresh zero.
        missing += f >= firstFull[t.name] + kFramesToFind;
        continue;
      }
      if (!found->second.measured) {
        ++carried;
        continue;
      }
      const double error = cornerError(found->second.corners, t.corners);
      worst = std::max(worst, error);
      off += error > kCornerTolerance;
      ++compared;
    }
  }
  printFigure("camera --trace: %d measured corners compared, worst %.2f px (threshold %g), %d carried over, %d "
              "missing after %d frames, %d items not in view",
              compared, worst, kCornerTolerance, carried, missing, kFramesToFind, strangers);
  // Two items over 30 frames give at most 60 comparisons. Without this floor, a trace with nothing
  // measured would leave off at 0 and pass that check.
  EXPECT_GT(compared, 40);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(strangers, 0);
}

}  // namespace
}  // namespace ll::camera::synth
