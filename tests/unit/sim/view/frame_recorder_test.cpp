/*
 * Runs short sessions with a FrameRecorder listening and examines what it kept: JSON with frames
 * on lines of their own, the HTML page made from it, or frames taken while the run goes on. The
 * checks cover frames that carry only what changed, a size limit that cuts between frames, and
 * session text that stays text in the page. A recorder gathers across runs, so the order of runs,
 * takeFrames() and json() decides what a test sees.
 */
#include "sim/view/frame_recorder.h"
#include "sim/view/painter_kit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runner/session_runner.h"
#include "sim/kit/sim_tracking_kit.h"
#include "sim/view/page_writer.h"

namespace ll::sim::view {
namespace {

content::ContentFiles defaultContent() { return content::loadContentFiles(LL_CONTENT_DIR); }

// Plays `text` as a session with the recorder on; returns the recording.
std::string record(FrameRecorder& recorder, const std::string& text) {
  RunOptions options;
  options.quiet = true;
  // Passed by pointer, so the recorder must outlive the runner, which is local here. Each call
  // builds a new application, and a second call with the same recorder adds to what it already
  // holds.
  options.listeners.push_back(&recorder);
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
  FrameRecorder recorder(painterKitJson(defaultContent()));
  // The page glides onto its place, then nothing moves: the last frames must be empty.
  const std::string json = record(recorder, "show Page-1 -0.12 -0.1 0.35\nwait 3\nframes 20\n");
  std::vector<std::string> frames = lines(json);
  ASSERT_GT(frames.size(), 20u);
  // A line passes if it holds a time and then only closing punctuation: {"t":1.5}, matches, while
  // any further key fails. The trailing set lets the last frame share its line with the brackets
  // that close the list.
  const std::regex onlyTime(R"(\{"t":[0-9.]+\}[,\]}]*)");
  // The subtraction is unsigned and would wrap with fewer than 20 lines; the assertion above rules
  // that out.
  for (std::size_t i = frames.size() - 20; i < frames.size(); ++i) {
    EXPECT_TRUE(std::regex_match(frames[i], onlyTime)) << "frame line " << i << ": " << frames[i];
  }
  // While it glided, its content's pose was sent, not the poses of everything under it.
  std::size_t poses = 0;
  for (const std::string& frame : frames) {
    // Counts every position key, several to a line if need be, by resuming one character after
    // each hit. The bound below is an average of three per line.
    for (std::size_t at = frame.find("\"p\":"); at != std::string::npos; at = frame.find("\"p\":", at + 1)) ++poses;
  }
  EXPECT_LT(poses, frames.size() * 3) << "positions are sent again every frame";
}

// Another kit than the simulated one (the camera's): the simulated kit stands in for it, placed
// from outside the session.
class StandInCamera : public SessionCamera, public TrackingKit {
 public:
  // Public, so that the test can show and hide items directly instead of through session lines.
  SimTrackingKit frames;
  Pick pick(Application&, double, double) override { return {}; }
  void start(Application& app) override { frames.start(app); }
  bool started() const override { return frames.started(); }
  std::vector<TrackingCamera*> cameras() override { return frames.cameras(); }
  void raiseEvents(Application& app) override { frames.raiseEvents(app); }
};

TEST(FrameRecorder, OnAnotherKitTheItemsSeenAreTheTrackedTargetsWhereTheyStand) {
  FrameRecorder recorder(painterKitJson(defaultContent()));
  StandInCamera camera;
  RunOptions options;
  options.quiet = true;
  options.listeners.push_back(&recorder);
  // The same object serves as the host's tracking kit and as the runner's session camera, so it is
  // declared before both and outlives them.
  host::Host host(defaultContent(), camera);
  std::ostringstream out;
  SessionRunner runner(host, options, out, camera);
  runner.startUp();
  camera.frames.show("T-03", sim::Pose{{0.01f, -0.02f, 0.3f}, {}});
  runner.run(parseSession("test.session", "frames 2\n"));
  const std::size_t seenFrames = recorder.frameCount();
  camera.frames.hide("T-03");
  runner.run(parseSession("test.session", "frames 2\n"));
  const std::vector<std::string> frames = lines(recorder.json());
  std::size_t shown = 0, hidden = 0;
  for (const std::string& frame : frames) {
    // Position followed by the identity rotation of a default pose. Two frames run while the item
    // stands still, yet the text must appear once, because an item's place is written only when it
    // changes; a hidden item is written once as 0.
    if (frame.find("\"k\":{\"T-03\":[0.01,-0.02,0.3,0,0,0,1]}") != std::string::npos) ++shown;
    if (frame.find("\"k\":{\"T-03\":0}") != std::string::npos) ++hidden;
  }
  EXPECT_EQ(shown, 1u) << recorder.json();
  EXPECT_EQ(hidden, 1u) << recorder.json();
  EXPECT_GT(recorder.frameCount(), seenFrames);
}

TEST(FrameRecorder, OutsideTextCannotEndThePageScriptsOrBreakItsLines) {
  FrameRecorder recorder(painterKitJson(defaultContent()));
  // The code's text holds a closing script tag, an image tag, a newline escape and strings shaped
  // like the page template's markers, any of which would damage the page if copied in raw.
  record(recorder, "qr \"</script><img src=x>\\n@recording@ /*@script@*/\"\nframes 2\n");
  const std::string page = pageHtml(recorder);
  std::size_t scripts = 0;
  for (std::size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1)) ++scripts;
  EXPECT_EQ(scripts, 2u) << "the recording's script and the player's, and no other";
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // The markers in the text stayed text: the player was put in once, where the template has it.
  EXPECT_NE(page.find("ledgerlensView"), std::string::npos);
  // The search starts at the first closing tag, which leaves out the marker kept as text in the
  // script before it. A match beyond that point would mean the code's text had spread into the
  // rest of the page.
  EXPECT_EQ(page.find("/*@script@*/\"", page.find("</script")), std::string::npos);
}

TEST(FrameRecorder, StopsAtItsLimitKeepingWholeFramesAndSaysWhere) {
  FrameRecorder whole(painterKitJson(defaultContent()));
  const std::string wholeJson = record(whole, "show T-03\nwait 2\n");
  ASSERT_FALSE(whole.limitNote());
  // Room for the start of the run, not for all of it.
  const std::size_t recorded = wholeJson.size() - wholeJson.find("\"sessions\"");
  FrameRecorder cut(painterKitJson(defaultContent()), recorded / 2);
  const std::string json = record(cut, "show T-03\nwait 2\n");
  ASSERT_TRUE(cut.limitNote());
  EXPECT_NE(cut.limitNote()->find("limit"), std::string::npos);
  EXPECT_NE(cut.limitNote()->find("test.session"), std::string::npos);
  EXPECT_GT(cut.frameCount(), 0u);
  EXPECT_LT(cut.frameCount(), whole.frameCount());
  EXPECT_NE(json.find("\"cut\":"), std::string::npos);
  // Frames are whole or absent, and what was recorded stays under the limit.
  EXPECT_LT(json.size() - json.find("\"sessions\""), recorded / 2 + 1000);
}

TEST(FrameRecorder, ASessionBegunAfterTheLimitIsLeftOffThePage) {
  // The limit has to be small enough for the first session to use it up; otherwise the second
  // would add frames and the comparison below would fail.
  FrameRecorder recorder(painterKitJson(defaultContent()), 2000);
  record(recorder, "wait 1\n");
  const std::size_t frames = recorder.frameCount();
  recorder.beginSession("second");
  record(recorder, "wait 1\n");
  EXPECT_EQ(recorder.frameCount(), frames);
  EXPECT_EQ(recorder.json().find("\"second\""), std::string::npos);
}

TEST(FrameRecorder, HandsALiveViewerItsFramesAsTheyComeAndNeverReachesItsLimit) {
  // Room for the frames of any one part, not for those of all four.
  constexpr std::size_t kLimit = 6000;
  // The painter kit can be left empty because this test takes frames directly and never asks for
  // the JSON or the page.
  FrameRecorder recorder("", kLimit);
  RunOptions options;
  options.quiet = true;
  options.listeners.push_back(&recorder);
  std::ostringstream out;
  SessionRunner runner(defaultContent(), options, out);
  runner.startUp();
  std::string allTaken;
  for (int part = 0; part < 4; ++part) {
    runner.run(parseSession("live.session", part == 0 ? "show T-03\nwait 0.5\n" : "wait 0.5\n"));
    const std::vector<std::string> frames = recorder.takeFrames();
    ASSERT_FALSE(frames.empty()) << "part " << part;
    for (const std::string& frame : frames) allTaken += frame;
    EXPECT_TRUE(recorder.takeFrames().empty()) << "frames handed over twice";
  }
  // Together the parts exceed the limit, yet no limit note appears: frames already taken no longer
  // count towards it.
  EXPECT_GT(allTaken.size(), kLimit);
  EXPECT_FALSE(recorder.limitNote());

  // The ids the frames give name the scene's objects.
  std::smatch anchor;
  // The raw string needs its own delimiter because the pattern contains a closing parenthesis
  // followed by a quote, which would end a plain one early.
  ASSERT_TRUE(std::regex_search(allTaken, anchor, std::regex(R"re("(\d+)":"Card Dialog Anchor")re")));
  const std::optional<ObjectId> id = recorder.objectOf(std::stoi(anchor[1]));
  ASSERT_TRUE(id);
  // Follows the number in the frame to an object id and then to the live object, so the runner
  // must still exist here.
  const auto* object = dynamic_cast<const SceneObject*>(runner.host().app().registry().get(*id));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->name(), "Card Dialog Anchor");
  EXPECT_FALSE(recorder.objectOf(1 << 30));
}

TEST(PageWriter, ReplacesThePageWholeAndLeavesNoTemporaryFile) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ll_page_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "page.html").string();
  // The temporary stream is closed at the end of this statement, so the older page is on disk
  // before it is replaced.
  std::ofstream(path) << "an older page";
  FrameRecorder recorder(painterKitJson(defaultContent()));
  record(recorder, "frames 2\n");
  const std::size_t bytes = writePage(path, recorder);
  EXPECT_EQ(std::filesystem::file_size(path), bytes);
  // Exactly one entry may remain, the page itself; a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // A folder that is not there: the error names the page and says why.
  try {
    writePage((dir / "missing" / "page.html").string(), recorder);
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("page.html: its folder "), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ll::sim::view
