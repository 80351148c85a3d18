#include "sim/view/frame_recorder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sim/kit/sim_tracking_kit.h"
#include "sim/runner/session_runner.h"
#include "sim/view/page_writer.h"

namespace ll::sim::view {
namespace {

content::ContentFiles defaultContent() { return content::loadContentFiles(LL_CONTENT_DIR); }

// Plays `text` as a session with the recorder on; returns the recording.
std::string record(FrameRecorder& recorder, const std::string& text) {
  RunOptions options;
  options.quiet = true;
  options.recorder = &recorder;
  std::ostringstream out;
  SessionRunner runner(defaultContent(), options, out);
  runner.startUp();
  runner.run(parseSession("test.session", text));
  return recorder.json();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(FrameRecorder, FramesOfAStillSceneCarryNothingButTheirTime) {
  FrameRecorder recorder(defaultContent());
  // The page glides onto its place, then nothing moves: the last frames must be empty.
  const std::string json = record(recorder, "show Page-1 -0.12 -0.1 0.35\nwait 3\nframes 20\n");
  std::vector<std::string> frames = lines(json);
  ASSERT_GT(frames.size(), 20u);
  const std::regex onlyTime(R"(\{"t":[0-9.]+\}[,\]}]*)");
  for (std::size_t i = frames.size() - 20; i < frames.size(); ++i) {
    EXPECT_TRUE(std::regex_match(frames[i], onlyTime)) << "frame line " << i << ": " << frames[i];
  }
  // While it glided, its content's pose was sent, not the poses of everything under it.
  std::size_t poses = 0;
  for (const std::string& frame : frames) {
    for (std::size_t at = frame.find("\"p\":"); at != std::string::npos; at = frame.find("\"p\":", at + 1)) ++poses;
  }
  EXPECT_LT(poses, frames.size() * 3) << "positions are sent again every frame";
}

// Another kit than the simulated one (the camera's): the simulated kit stands in for it, placed
// from outside the session.
class StandInCamera : public SessionCamera {
 public:
  SimTrackingKit frames;
  TrackingKit& kit() override { return frames; }
  void frameRan(Application&) override {}
  Pick pick(Application&, double, double) override { return {}; }
};

TEST(FrameRecorder, OnAnotherKitTheItemsSeenAreTheTrackedTargetsWhereTheyStand) {
  FrameRecorder recorder(defaultContent());
  StandInCamera camera;
  RunOptions options;
  options.quiet = true;
  options.recorder = &recorder;
  options.camera = &camera;
  std::ostringstream out;
  SessionRunner runner(defaultContent(), options, out);
  runner.startUp();
  camera.frames.show("T-03", sim::Pose{{0.01f, -0.02f, 0.3f}, {}});
  runner.run(parseSession("test.session", "frames 2\n"));
  const std::size_t seenFrames = recorder.frameCount();
  camera.frames.hide("T-03");
  runner.run(parseSession("test.session", "frames 2\n"));
  const std::vector<std::string> frames = lines(recorder.json());
  std::size_t shown = 0, hidden = 0;
  for (const std::string& frame : frames) {
    if (frame.find("\"k\":{\"T-03\":[0.01,-0.02,0.3,0,0,0,1]}") != std::string::npos) ++shown;
    if (frame.find("\"k\":{\"T-03\":0}") != std::string::npos) ++hidden;
  }
  EXPECT_EQ(shown, 1u) << recorder.json();
  EXPECT_EQ(hidden, 1u) << recorder.json();
  EXPECT_GT(recorder.frameCount(), seenFrames);
}

TEST(FrameRecorder, OutsideTextCannotEndThePageScriptsOrBreakItsLines) {
  FrameRecorder recorder(defaultContent());
  record(recorder, "qr \"</script><img src=x>\\n@recording@ /*@script@*/\"\nframes 2\n");
  const std::string page = pageHtml(recorder);
  std::size_t scripts = 0;
  for (std::size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1)) ++scripts;
  EXPECT_EQ(scripts, 2u) << "the recording's script and the player's, and no other";
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // The markers in the text stayed text: the player was put in once, where the template has it.
  EXPECT_NE(page.find("ledgerlensView"), std::string::npos);
  EXPECT_EQ(page.find("/*@script@*/\"", page.find("</script")), std::string::npos);
}

}  // namespace
}  // namespace ll::sim::view
