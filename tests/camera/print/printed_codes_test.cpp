// Every QR code of the printed kit reads, with ZXing and with zbar, from each face's PNG and from
// the PDF rendered as a printer would (pdftoppm, at 150 and 300 dpi).

#include <gtest/gtest.h>
#include <unistd.h>
#include <zbar.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "camera/faces/print_kit.h"
#include "camera/source/grey_image.h"
#include "content/default_content.h"
#include "content/kit_items.h"

namespace ll::camera {
namespace {

namespace fs = std::filesystem;

using Texts = std::set<std::string>;

Texts readWithZxing(const cv::Mat& grey) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setMaxNumberOfSymbols(32);
  Texts texts;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(
           {grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, static_cast<int>(grey.step)}, hints)) {
    if (result.isValid()) texts.insert(result.text());
  }
  return texts;
}

Texts readWithZbar(const cv::Mat& image) {
  const cv::Mat grey = toGrey(image).clone();  // zbar reads one contiguous block
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* zimage = zbar::zbar_image_create();
  zbar::zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(zimage, static_cast<unsigned>(grey.cols), static_cast<unsigned>(grey.rows));
  zbar::zbar_image_set_data(zimage, grey.data, grey.total(), nullptr);
  Texts texts;
  if (zbar::zbar_scan_image(scanner, zimage) > 0) {
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(zimage); symbol != nullptr;
         symbol = zbar::zbar_symbol_next(symbol)) {
      texts.insert(zbar::zbar_symbol_get_data(symbol));
    }
  }
  zbar::zbar_image_destroy(zimage);
  zbar::zbar_image_scanner_destroy(scanner);
  return texts;
}

Texts everyText() {
  Texts texts;
  for (const content::KitItem& item : content::kitItems()) {
    if (!item.qrText.empty()) texts.insert(item.qrText);
  }
  return texts;
}

// The kit printed once for every test, at print resolution.
class PrintedCodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A folder of this process's own: ctest runs each test in a process of its own, at once.
    dir_ = fs::path(::testing::TempDir()) / ("ll_printed_codes_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    std::ostringstream out;
    const content::ContentFiles files = content::loadContentFiles(LL_CONTENT_DIR);
    ASSERT_EQ(printKit(dir_.string(), files, out), 0) << out.str();
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static fs::path dir_;
};

fs::path PrintedCodes::dir_;

TEST_F(PrintedCodes, ReadFromEachFaceImageWithBothReaders) {
  for (const content::KitItem& item : content::kitItems()) {
    if (item.qrText.empty()) continue;
    const cv::Mat face = cv::imread((dir_ / (item.name + ".png")).string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(face.empty()) << item.name;
    EXPECT_EQ(readWithZxing(face), Texts{item.qrText}) << item.name;
    EXPECT_EQ(readWithZbar(face), Texts{item.qrText}) << item.name;
  }
}

// A reader sees one item, not a whole sheet: the card sheet is read card by card (its 60 x 90 mm cells,
// three by three in the middle of the page), each other sheet whole. (On one image of all nine
// cards, zbar's search for finder squares mixes up neighbouring codes and misses some at one
// resolution or another.)
std::vector<cv::Mat> whatAReaderSees(const cv::Mat& sheet, int dpi, bool cardSheet) {
  if (!cardSheet) return {sheet};
  const double pixelsPerMm = dpi / 25.4;
  const double cardWidth = 60 * pixelsPerMm;
  const double cardHeight = 90 * pixelsPerMm;
  const double left = (sheet.cols - 3 * cardWidth) / 2;
  const double top = (sheet.rows - 3 * cardHeight) / 2;
  std::vector<cv::Mat> cards;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const cv::Rect cell(static_cast<int>(left + column * cardWidth), static_cast<int>(top + row * cardHeight),
                          static_cast<int>(cardWidth), static_cast<int>(cardHeight));
      cards.push_back(sheet(cell & cv::Rect(0, 0, sheet.cols, sheet.rows)));
    }
  }
  return cards;
}

class PrintedSheets : public PrintedCodes, public ::testing::WithParamInterface<int> {};

TEST_P(PrintedSheets, ReadEveryCodeWithBothReaders) {
  const int dpi = GetParam();
  const fs::path prefix = dir_ / ("sheet-" + std::to_string(dpi));
  const std::string command = std::string(LL_PDFTOPPM) + " -r " + std::to_string(dpi) + " -gray '" +
                              (dir_ / "kit.pdf").string() + "' '" + prefix.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<fs::path> sheets;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind(prefix.filename().string() + "-", 0) == 0) sheets.push_back(entry.path());
  }
  std::sort(sheets.begin(), sheets.end());  // pdftoppm numbers them in order: the cards come first
  ASSERT_EQ(sheets.size(), 7u);
  Texts byZxing;
  Texts byZbar;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const cv::Mat sheet = cv::imread(sheets[s].string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(sheet.empty()) << sheets[s];
    for (const cv::Mat& seen : whatAReaderSees(sheet, dpi, s == 0)) {
      const Texts zxing = readWithZxing(seen);
      const Texts zbar = readWithZbar(seen);
      // One code at most in view (pages and the Level 3 item print none), and the same for both.
      EXPECT_LE(zxing.size(), 1u) << sheets[s];
      EXPECT_EQ(zxing, zbar) << sheets[s];
      byZxing.insert(zxing.begin(), zxing.end());
      byZbar.insert(zbar.begin(), zbar.end());
    }
  }
  EXPECT_EQ(byZxing, everyText()) << dpi << " dpi, ZXing";
  EXPECT_EQ(byZbar, everyText()) << dpi << " dpi, zbar";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PrintedSheets, ::testing::Values(150, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param) + "Dpi";
                         });

}  // namespace
}  // namespace ll::camera
