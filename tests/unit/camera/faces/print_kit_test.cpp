/*
 * Runs the kit writer into a temporary folder and examines what it leaves there: the pictures, the
 * PDF, the messages and the return code. The fixture gives each test an emptied folder and a
 * stream that collects the output. Success returns 0 and reports the files written; a refusal
 * returns 2 and names the path at fault. The refusal tests also look for signs of earlier writing,
 * because the targets have to be checked before the first file is produced.
 */
#include "camera/faces/print_kit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "camera/faces/png_image.h"
#include "content/card_layout.h"
#include "content/default_content.h"
#include "content/kit_items.h"

namespace ll::camera {
namespace {

namespace fs = std::filesystem;

// Loaded on the first call and kept for the whole run, so the tests share one copy and the
// reference stays valid.
const content::ContentFiles& defaultFiles() {
  static const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
  return files;
}

std::string readAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Walks from the first match to the default-constructed iterator, which marks the end, and so
// counts matches that do not overlap.
int countMatches(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// Each test writes into a folder of its own, removed afterwards.
class PrintKit : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a slash, as in
    // "ReportsTheFileThatCannotBeWritten/T_00_png", so its folder is nested and needs
    // create_directories rather than create_directory.
    root_ = fs::path(::testing::TempDir()) / ("ll_print_kit_" + std::string(info->name()));
    // Clears what an interrupted run may have left; old files would upset the checks on what was
    // written.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Low-resolution images keep the run short; the sheets are drawn alike at any resolution.
  static constexpr double kTestPixelsPerMm = 1.5;

  fs::path root_;
  std::ostringstream out_;
};

TEST_F(PrintKit, WritesEveryFaceAndOneSheetPerPrintedGroup) {
  // Neither "new" nor "kit" exists yet, so the writer has to make both levels.
  const fs::path dir = root_ / "new" / "kit";
  ASSERT_EQ(printKit(dir.string(), defaultFiles(), out_, kTestPixelsPerMm), 0) << out_.str();

  for (const content::KitItem& item : content::kitItems()) {
    const fs::path png = dir / (item.name + ".png");
    const cv::Mat image = cv::imread(png.string());
    ASSERT_FALSE(image.empty()) << png;
    const content::ItemLayout& layout = content::layoutFor(item);
    // Pixels are millimetres times the scale, rounded to the nearest whole: a width of 101 mm
    // would give 151.5, hence 152 columns.
    EXPECT_EQ(image.cols, std::lround(layout.width * kTestPixelsPerMm)) << item.name;
    EXPECT_EQ(image.rows, std::lround(layout.height * kTestPixelsPerMm)) << item.name;
    // Marked with the resolution it was drawn at, so that it prints at the item's true size.
    const std::string bytes = readAll(png);
    // 1.5 pixels per millimetre times 25.4 millimetres per inch is 38.1 dpi.
    EXPECT_NEAR(pngDotsPerInch({bytes.begin(), bytes.end()}), kTestPixelsPerMm * 25.4, 0.02) << item.name;
    // Each face's line reports its ink and its share of light paper.
    EXPECT_TRUE(std::regex_search(out_.str(), std::regex("wrote " + png.string() +
                                                         R"(  \(ink 0\.\d\d, \d+% light paper\)\n)")))
        << out_.str();
  }

  // The checks below search the raw bytes of the PDF. The word boundary in the page pattern keeps
  // the /Pages tree node from being counted as a page.
  const std::string pdf = readAll(dir / "kit.pdf");
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // The cards share a sheet; every page, board and the Level 3 item has one.
  EXPECT_EQ(countMatches(pdf, std::regex("/Type\\s*/Page\\b")), 7);
  // A4 in points, upright for the cards and the Level 3 item, on its side for pages and boards.
  EXPECT_EQ(countMatches(pdf, std::regex("/MediaBox \\[ 0 0 595\\.27\\d* 841\\.88\\d* \\]")), 2);
  // A point is 1/72 inch, so 210 x 297 mm is about 595.276 x 841.890 points; the patterns fix two
  // decimals and accept further digits. These five sheets and the two upright ones make up the
  // seven pages.
  EXPECT_EQ(countMatches(pdf, std::regex("/MediaBox \\[ 0 0 841\\.88\\d* 595\\.27\\d* \\]")), 5);
  EXPECT_NE(out_.str().find((dir / "kit.pdf").string()), std::string::npos) << out_.str();
}

TEST_F(PrintKit, RefusesAFolderThatCannotBeMadeNamingIt) {
  // A regular file as the parent makes creating the folder fail whatever rights the user running
  // the test has.
  std::ofstream(root_ / "plain-file") << "not a folder";
  const fs::path dir = root_ / "plain-file" / "kit";
  EXPECT_EQ(printKit(dir.string(), defaultFiles(), out_, kTestPixelsPerMm), 2);
  EXPECT_EQ(out_.str().rfind("ledgerlens: " + dir.string() + ": ", 0), 0u) << out_.str();
  EXPECT_EQ(out_.str().find("wrote"), std::string::npos) << out_.str();
}

TEST_F(PrintKit, RefusesAPathThatIsARegularFile) {
  const fs::path dir = root_ / "plain-file";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // writer meets it.
  std::ofstream(dir) << "not a folder";
  EXPECT_EQ(printKit(dir.string(), defaultFiles(), out_, kTestPixelsPerMm), 2);
  EXPECT_EQ(out_.str().rfind("ledgerlens: " + dir.string() + ": ", 0), 0u) << out_.str();
}

// A file that cannot be written stops the run with its path, whichever file it is.
class PrintKitUnwritable : public PrintKit, public ::testing::WithParamInterface<std::string> {};

TEST_P(PrintKitUnwritable, ReportsTheFileThatCannotBeWritten) {
  const fs::path blocked = root_ / GetParam();
  fs::create_directories(blocked);  // a folder where the file should go
  EXPECT_EQ(printKit(root_.string(), defaultFiles(), out_, kTestPixelsPerMm), 2);
  EXPECT_NE(out_.str().find("ledgerlens: " + blocked.string() + ": "), std::string::npos) << out_.str();
  // The blocked file need not be the first in writing order, so this holds only if the targets are
  // checked ahead of the first write.
  EXPECT_EQ(out_.str().find("wrote"), std::string::npos) << "written before the refusal: " << out_.str();
}

TEST_F(PrintKit, RefusesALinkAFifoOrAFolderUnderAnyNameBeforeWritingAnything) {
  const fs::path outside = root_ / "outside.png";
  struct Case {
    std::string name;
    // Puts the obstacle at the given path, inside the otherwise empty kit folder.
    std::function<void(const fs::path&)> plant;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"T-00.png", [&](const fs::path& at) { fs::create_symlink(outside, at); }, "is a symbolic link"},
      {"kit.pdf", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "is a FIFO, not a file"},
      {"T-01.png", [](const fs::path& at) { fs::create_directories(at); }, "is a directory, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root_ / "kit";
    // Each case starts from an empty folder, so the planted obstacle is its single entry and the
    // count further down can reveal a stray file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The link's target lies outside the kit folder. Its text is written afresh for each case, and
    // finding it unchanged shows that nothing was written through the link.
    std::ofstream(outside) << "kept";
    c.plant(dir / c.name);
    std::ostringstream out;
    EXPECT_EQ(printKit(dir.string(), defaultFiles(), out, kTestPixelsPerMm), 2);
    const std::string said = out.str();
    EXPECT_EQ(said.rfind("ledgerlens: " + (dir / c.name).string() + ": " + c.reason, 0), 0u) << said;
    // One newline means the refusal is the whole output, with no progress lines around it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The iterator does not descend, so a planted link, FIFO or folder counts as one entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "something was written";
    EXPECT_EQ(readAll(outside), "kept");
  }
}

TEST_F(PrintKit, ReplacesARegularFileUnderItsNameWhole) {
  std::ofstream(root_ / "T-02.png") << "an old picture";
  ASSERT_EQ(printKit(root_.string(), defaultFiles(), out_, kTestPixelsPerMm), 0) << out_.str();
  // The old text cannot be decoded as an image, so a picture that loads proves the file was
  // replaced.
  EXPECT_FALSE(cv::imread((root_ / "T-02.png").string()).empty());
  for (const auto& entry : fs::directory_iterator(root_)) {
    // A name starting with a dot would be a working file that was not moved into place or removed.
    EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PrintKitUnwritable, ::testing::Values("T-00.png", "Level-3.png", "kit.pdf"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           // GoogleTest accepts letters, digits and underscores in these names, so
                           // "Level-3.png" becomes "Level_3_png".
                           for (char& c : name) {
                             if (c == '-' || c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace ll::camera
