/*
 * Feeds CameraTrace hand-made items and reads back the file it leaves: one line of JSON for each
 * frame, put in place by finish(). A trace destroyed without finish() must leave the earlier file
 * and no other behind, and a target that cannot be written must be refused by the constructor.
 */
#include "sim/camera/camera_trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace ll::sim {
namespace {

// Each call makes a new folder, so a test must call this once and keep the path; it removes the
// folder through parent_path() at its end.
std::filesystem::path scratchFile(const std::string& name) {
  std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ll_trace_" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

camera::SeenItem seen(const std::string& name, bool tracked, bool measured) {
  camera::SeenItem item;
  item.name = name;
  item.tracked = tracked;
  item.measured = measured;
  // The corners mix whole numbers, fractions and a negative one above the frame's top. 160.4 has
  // no exact float, so the text expected below also shows that it is written short, not as
  // 160.39999.
  item.corners = {cv::Point2f(10.5f, 20), cv::Point2f(110.25f, 21), cv::Point2f(111, 160.4f), cv::Point2f(9, -1.5f)};
  return item;
}

TEST(CameraTrace, WritesEachTrackedItemWithItsCornersAndWhetherThisFrameMeasuredIt) {
  const std::filesystem::path path = scratchFile("trace.jsonl");
  {
    CameraTrace trace(path.string());
    // C-01 is not tracked and must be missing from the line, whereas T-03 in frame 1 is tracked
    // but not measured and must stay, marked false.
    trace.frame(0, {seen("T-03", true, true), seen("C-01", false, false)});
    trace.frame(1, {seen("T-03", true, false), seen("Say \"hi\"", true, true)});
    trace.finish();
  }
  // The name with quotes comes back with each quote escaped by a backslash, or the line would not
  // be valid JSON.
  EXPECT_EQ(contents(path),
            "{\"frame\":0,\"items\":[{\"name\":\"T-03\",\"corners\":[[10.5,20],[110.25,21],[111,160.4],[9,-1.5]],"
            "\"measured\":true}]}\n"
            "{\"frame\":1,\"items\":[{\"name\":\"T-03\",\"corners\":[[10.5,20],[110.25,21],[111,160.4],[9,-1.5]],"
            "\"measured\":false},{\"name\":\"Say \\\"hi\\\"\",\"corners\":[[10.5,20],[110.25,21],[111,160.4],"
            "[9,-1.5]],\"measured\":true}]}\n");
  std::filesystem::remove_all(path.parent_path());
}

TEST(CameraTrace, LeavesTheFileAsItWasWhenTheRunEndsBeforeFinishing) {
  const std::filesystem::path path = scratchFile("trace.jsonl");
  std::ofstream(path) << "the last run's trace\n";
  {
    CameraTrace trace(path.string());
    // No finish() follows, so the destructor at the closing brace is what ends this trace.
    trace.frame(0, {seen("T-03", true, true)});
  }
  EXPECT_EQ(contents(path), "the last run's trace\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path())) ++files;
  EXPECT_EQ(files, 1) << "the unfinished trace was left beside it";
  std::filesystem::remove_all(path.parent_path());
}

TEST(CameraTrace, RefusesAFolderOrAPlaceThatCannotBeWrittenNamingIt) {
  const std::filesystem::path path = scratchFile("trace.jsonl");
  const std::string folder = path.parent_path().string();
  const std::string nowhere = (path.parent_path() / "no" / "trace.jsonl").string();
  // One target is a folder that exists, the other lies in a folder that does not.
  for (const std::string& target : {folder, nowhere}) {
    try {
      CameraTrace trace(target);
      ADD_FAILURE() << target << " was taken";
    } catch (const std::runtime_error& e) {
      // rfind with position 0 can match only at the start, so 0 means the message begins with the
      // target.
      EXPECT_EQ(std::string(e.what()).rfind(target + ": ", 0), 0u) << e.what();
    }
  }
  std::filesystem::remove_all(path.parent_path());
}

}  // namespace
}  // namespace ll::sim
