/*
 * Passes calibration texts and files through three steps: parsing text, loading a file, and
 * fitting the result to the size of the frames. Helpers build a valid 640x480 calibration with
 * chosen parts replaced, and turn a refusal into its message. Most checks are about refusals,
 * which must name the source and the offending value. Several inputs are picked to be stopped
 * before OpenCV's own parsers see them, since those could hang or crash on them.
 */
#include "camera/source/intrinsics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ll::camera {
namespace {

namespace fs = std::filesystem;

// A calibration of a 640x480 camera, with `matrix`, `distortion` and the sizes put in.
std::string yaml(const std::string& matrix = "500, 0, 320, 0, 500, 240, 0, 0, 1",
                 const std::string& distortion = "0.1, -0.2, 0, 0, 0", const std::string& width = "640",
                 const std::string& height = "480") {
  // The arguments are pasted in as plain text, so a case can supply .nan, 640.5 or a word where a
  // number belongs. The matrix is listed row by row: by default fx = fy = 500 and the principal
  // point is (320, 240), the middle of the image.
  return "%YAML:1.0\n---\nimage_width: " + width + "\nimage_height: " + height +
         "\ncamera_matrix: !!opencv-matrix\n   rows: 3\n   cols: 3\n   dt: d\n   data: [ " + matrix +
         " ]\ndistortion_coefficients: !!opencv-matrix\n   rows: 1\n   cols: 5\n   dt: d\n   data: [ " +
         distortion + " ]\n";
}

// Returns the message of the refusal, or "accepted", which cannot be confused with one because
// refusals begin with the file name.
std::string refusal(const std::string& text) {
  try {
    parseIntrinsics(text, "cam.yml");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "accepted";
}

// Searching backwards from position 0 can match at the very start alone, so the rest of a long
// text is not scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(Intrinsics, ReadsACalibrationInYamlJsonAndXml) {
  const std::string json =
      R"({"image_width": 640, "image_height": 480, "camera_matrix": {"type_id": "opencv-matrix", "rows": 3,
          "cols": 3, "dt": "d", "data": [500, 0, 320, 0, 500, 240, 0, 0, 1]}})";
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<opencv_storage>\n<image_width>640</image_width><image_height>480</image_height>\n"
      "<camera_matrix type_id=\"opencv-matrix\"><rows>3</rows><cols>3</cols><dt>d</dt>\n"
      "<data>500 0 320 0 500 240 0 0 1</data></camera_matrix>\n</opencv_storage>\n";
  std::string crlf = xml, lone = xml;
  // The insertion moves the newline to at + 1, so the search resumes at at + 2; resuming one
  // earlier would find the same newline for ever.
  for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
  // Bare carriage returns, the third line-ending style, must be read like the other two.
  for (char& c : lone) c = c == '\n' ? '\r' : c;
  for (const std::string& text : {yaml(), json, xml, crlf, lone}) {
    const Intrinsics camera = parseIntrinsics(text, "cam");
    EXPECT_EQ(camera.imageSize, cv::Size(640, 480));
    EXPECT_DOUBLE_EQ(camera.matrix(0, 0), 500);
    // Row 1, column 2, counted from 0, is the vertical centre; a matrix read column by column
    // would hold 0 here.
    EXPECT_DOUBLE_EQ(camera.matrix(1, 2), 240);
  }
  // The JSON and XML texts carry no distortion and still parse, so the coefficients are optional;
  // the YAML text has five.
  EXPECT_EQ(parseIntrinsics(yaml(), "cam").distortion.total(), 5u);
}

TEST(Intrinsics, RefusesNumbersThatDescribeNoCameraNamingTheFileAndTheValue) {
  struct Case {
    // A text with zero bytes needs its length given, or the string would end at the first one. In
    // that case 35 characters come before three zeros, 38 in all, so the first zero is byte 36
    // counted from 1.
    std::string text;
    // A fragment the message must contain, not the whole of it. Where it is just "cam.yml: ", a
    // refusal with any reason will do.
    std::string reason;
  };
  // Rows, columns and values in the messages count from 1, so the sixth matrix number is row 2,
  // column 3. The field of view is 2 * atan(size / (2 * focal length)): 640 pixels at fx 500 give
  // about 65 degrees, while a focal length of 1e-300 reaches 180 and one of 1e300 sinks to almost
  // 0.
  const std::vector<Case> cases = {
      {yaml(".nan, 0, 320, 0, 500, 240, 0, 0, 1"), "camera_matrix holds nan (row 1, column 1)"},
      {yaml("500, 0, .inf, 0, 500, 240, 0, 0, 1"), "camera_matrix holds inf (row 1, column 3)"},
      {yaml("500, 0, 320, 0, 500, -.inf, 0, 0, 1"), "camera_matrix holds -inf (row 2, column 3)"},
      {yaml("1e300, 0, 320, 0, 500, 240, 0, 0, 1"), "fx 1e+300 gives a field of view of"},
      {yaml("500, 0, 320, 0, 1e-300, 240, 0, 0, 1"), "fy 1e-300 gives a field of view of 180 degrees"},
      {yaml("0, 0, 320, 0, 500, 240, 0, 0, 1"), "camera_matrix needs positive focal lengths"},
      {yaml("-500, 0, 320, 0, -500, 240, 0, 0, 1"), "camera_matrix needs positive focal lengths"},
      {yaml("500, 0, 5000, 0, 500, 240, 0, 0, 1"), "principal point (5000, 240) is far outside the 640x480 image"},
      {yaml("500, 0, 320, 0, 500, 1e300, 0, 0, 1"), "principal point (320, 1e+300) is far outside"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 2"), "camera_matrix's last row must be 0 0 1"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 1", "0.1, .nan, 0, 0, 0"), "distortion_coefficients holds nan (value 2)"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 1", "0.1, 0, 0, 0, .inf"), "distortion_coefficients holds inf (value 5)"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 1", "0.1, 0, 0, 0, 0", "0"), "image_width must be a whole number"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 1", "0.1, 0, 0, 0, 0", "640", "1e300"), "image_height must be a whole"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 1", "0.1, 0, 0, 0, 0", "640.5"), "image_width must be a whole"},
      {yaml("500, 0, 320, 0, 500, 240, 0, 0, 1", "0.1, 0, 0, 0, 0", "wide"), "image_width must be a number"},
      {"%YAML:1.0\nimage_width: 640\nimage_height: 480\n", "has no camera_matrix"},
      {"%YAML:1.0\ncamera_matrix: [1, 2\n", "malformed"},
      {"%YAML:1.0\ncamera_matrix: !!opencv-matrix\n   rows: 100000\n   cols: 100000\n   dt: d\n   data: [ 1 ]\n",
       "camera_matrix has 100000x100000 values"},
      {"just words\n", "malformed"},
      {std::string("<?xml version=\"1.0\"?><?xml version=\0\0\0", 38), "holds the control byte \\x00 at byte 36"},
      {yaml() + "note: \x1b[2J\n", "holds the control byte \\x1b at byte "},
      // Text after a document marker made OpenCV's YAML parser loop for ever.
      {"%YAML:1.0\n---I%YAML:1.0\ni---a: 640\nimge., 240., 0.,]\n", "has text after the document marker (---) on line 2"},
      {"%YAML:1.0\r\n---IsYAML:1.0\r\n\r\ni---a: 640\r\nimge., 240., 0.,]\n", "(---) on line 2"},
      // A bare = at the end of the text crashed OpenCV's XML parser.
      {"<?xml vsmoO=", "has an XML attribute without a quoted value on line 1"},
      {"<?xml version=\"1.0\"?>\n<opencv_storage>\n<x a=", "without a quoted value on line 3"},
      // A CR between an attribute's = and its value crashed OpenCV's XML parser.
      {"<?xml a =\r\"1\"?>", "cam.yml: "},
      {"<?xml version=\"1.0\"?>\n<opencv_storage>\n<x a=\r\"1\">2</x></opencv_storage>", "has no camera_matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = refusal(c.text);
    EXPECT_TRUE(startsWith(message, "cam.yml: ")) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST(Intrinsics, RefusesDeepNestingBeforeParsingIt) {
  // Deep enough to overflow the stack of OpenCV's recursive parsers, and within the size limit.
  const std::string yamlDeep = "%YAML:1.0\ncamera_matrix: " + std::string(30000, '[') + "\n";
  const std::string jsonDeep = "{\"a\": " + std::string(30000, '[') + "}";
  std::string xmlDeep = "<?xml version=\"1.0\"?>\n<opencv_storage>";
  // Tags left open nest one inside another; 8000 of them at three bytes each take 24,000 bytes,
  // well below 64 KiB.
  for (int i = 0; i < 8000; ++i) xmlDeep += "<a>";
  for (const std::string& text : {yamlDeep, jsonDeep, xmlDeep}) {
    const std::string message = refusal(text);
    EXPECT_TRUE(startsWith(message, "cam.yml: nests ")) << message.substr(0, 200);
    // The same limit gives the last check its meaning: 100 brackets would exceed 32 if those in
    // the comment or the string were counted.
    EXPECT_NE(message.find("levels deep; an intrinsics file nests at most 32"), std::string::npos) << message;
  }
  // Brackets in strings and comments are not nesting.
  EXPECT_EQ(refusal(yaml() + "# " + std::string(100, '[') + "\nnote: \"" + std::string(100, '{') + "\"\n"),
            "accepted");
}

TEST(Intrinsics, ReadsOnlyARegularFileWithinItsSizeLimit) {
  const fs::path dir = fs::path(::testing::TempDir()) / "ll_intrinsics_files";
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.yml");
  std::ofstream(dir / "good.yml") << yaml();
  // The text is valid YAML padded with a comment as long as the limit itself, so its size is the
  // one reason to refuse it.
  std::ofstream(dir / "big.yml") << yaml() << "# " << std::string(kMaxIntrinsicsBytes, 'x') << "\n";
  ASSERT_EQ(::mkfifo((dir / "fifo.yml").c_str(), 0600), 0);
  fs::create_symlink(dir / "good.yml", dir / "link.yml");
  // Reading /dev/zero has no end, so the loader must judge a link by the kind of file it leads to,
  // and do so before reading. The link to good.yml shows that links as such are allowed.
  fs::create_symlink("/dev/zero", dir / "zero.yml");

  EXPECT_EQ(loadIntrinsics((dir / "link.yml").string()).imageSize, cv::Size(640, 480));
  struct Case {
    const char* name;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"fifo.yml", "is a FIFO, not a file"},
      {"zero.yml", "is a character device, not a file"},
      {"folder.yml", "is a directory, not a file"},
      {"big.yml", "is larger than 64 KiB"},
      {"missing.yml", "No such file or directory"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    try {
      loadIntrinsics(path);
      // Records the failure without leaving the test, so the remaining cases and the clean-up at
      // the end still run.
      ADD_FAILURE() << path << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(startsWith(e.what(), path + ": ")) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

TEST(Intrinsics, FitsFramesOfTheSameShapeAndRefusesOthers) {
  const Intrinsics camera = parseIntrinsics(yaml(), "cam.yml");
  // Halving 640x480 halves the matrix entries measured in pixels: fx goes from 500 to 250 and the
  // vertical centre from 240 to 120.
  const Intrinsics half = fitIntrinsicsToFrames(camera, {320, 240}, "cam.yml");
  EXPECT_DOUBLE_EQ(half.matrix(0, 0), 250);
  EXPECT_DOUBLE_EQ(half.matrix(1, 2), 120);
  EXPECT_EQ(fitIntrinsicsToFrames(camera, {640, 480}, "cam.yml").imageSize, cv::Size(640, 480));

  // One pixel wide and 480 high, yet a valid camera: fx 1 gives a view of 2 * atan(0.5), about 53
  // degrees. It passes the parser, so the refusal has to come from the fitting.
  const Intrinsics narrow = parseIntrinsics(yaml("1, 0, 0.5, 0, 500, 240, 0, 0, 1", "0, 0, 0, 0, 0", "1"), "cam.yml");
  // The first two pairs differ in shape: 1x480 against 640x480, and 4:3 against 16:9. The third,
  // 20x15, is 640x480 divided by 32 and keeps the 4:3 shape, so its refusal must rest on something
  // other than shape.
  for (const auto& [declared, frames] : std::vector<std::pair<Intrinsics, cv::Size>>{
           {narrow, {640, 480}}, {camera, {640, 360}}, {camera, {20, 15}}}) {
    try {
      fitIntrinsicsToFrames(declared, frames, "cam.yml");
      ADD_FAILURE() << frames << " was fitted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("cam.yml: declares images of "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("but the frames are " + std::to_string(frames.width) + "x"),
                std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ll::camera
