#include "camera/faces/print_kit.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "camera/faces/cairo_handles.h"
#include "camera/faces/face_drawing.h"
#include "camera/faces/ink_coverage.h"
#include "camera/faces/item_face.h"
#include "camera/faces/lettering.h"
#include "camera/faces/png_image.h"
#include "content/card_layout.h"
#include "content/kit_items.h"
#include "engine/data/output_file.h"

namespace ll::camera {

namespace {

namespace fs = std::filesystem;

constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kA4Short = 210;
constexpr double kA4Long = 297;
constexpr double kSheetMargin = 12;  // mm kept clear at the sheet's edges for the printer
constexpr double kInk = 0.1;

// A failure to report: the path it concerns and why.
struct WriteFailure {
  std::string path;
  std::string reason;
};

// Item names become file names: only a plain name (letters, digits, dashes) is written, so
// nothing lands outside the folder.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Replaces the file at `path` whole, through a temporary file beside it: a link there is refused,
// never followed, and a failure leaves what was there.
std::optional<WriteFailure> writeBytes(const fs::path& path, const char* data, std::size_t size) {
  try {
    writeFileAtomically(path.string(), std::string_view(data, size));
  } catch (const FileError& error) {
    return WriteFailure{error.file(), error.reason()};
  }
  return std::nullopt;
}

// The files print-kit writes in its folder: every item's image, then the sheets.
std::vector<std::string> kitFileNames() {
  std::vector<std::string> names;
  for (const content::KitItem& item : content::kitItems()) names.push_back(item.name + ".png");
  names.push_back("kit.pdf");
  return names;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The sheets of the PDF, in millimetres on each page.
class KitSheets {
 public:
  KitSheets()
      : surface_(cairo_pdf_surface_create_for_stream(appendToString, &bytes_, kA4Short * kPointsPerMm,
                                                     kA4Long * kPointsPerMm)),
        cr_(cairo_create(surface_.get())) {
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, "ledgerlens printable kit");
  }

  // Starts a sheet; every sheet but the first is started by ending the one before.
  cairo_t* sheet(bool landscape) {
    if (pages_ > 0) cairo_show_page(cr_.get());
    const double width = landscape ? kA4Long : kA4Short;
    const double height = landscape ? kA4Short : kA4Long;
    cairo_pdf_surface_set_size(surface_.get(), width * kPointsPerMm, height * kPointsPerMm);
    cairo_identity_matrix(cr_.get());
    cairo_scale(cr_.get(), kPointsPerMm, kPointsPerMm);
    ++pages_;
    width_ = width;
    height_ = height;
    return cr_.get();
  }

  double width() const { return width_; }
  double height() const { return height_; }
  int pages() const { return pages_; }

  // Ends the document; the PDF's bytes, or the reason it could not be made.
  std::optional<std::string> finish() {
    if (pages_ > 0) cairo_show_page(cr_.get());
    cr_.reset();
    cairo_surface_finish(surface_.get());
    const cairo_status_t status = cairo_surface_status(surface_.get());
    if (status != CAIRO_STATUS_SUCCESS) return std::string(cairo_status_to_string(status));
    return std::nullopt;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  CairoSurface surface_;
  CairoContext cr_;
  int pages_ = 0;
  double width_ = 0;
  double height_ = 0;
};

void sheetNote(cairo_t* cr, const KitSheets& sheets, const std::string& text) {
  cairo_set_source_rgb(cr, kInk, kInk, kInk);
  drawLine(cr, text, kSheetMargin, sheets.height() - kSheetMargin / 2, 3.5, sheets.width() - 2 * kSheetMargin,
           Weight::Regular, Align::Left);
}

// The face at (x, y) on the sheet, `scale` times its printed size.
void placeFace(cairo_t* cr, const content::KitItem& item, const content::ContentFiles& files, double x,
               double y, double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  const content::ItemLayout& layout = content::layoutFor(item);
  cairo_rectangle(cr, 0, 0, layout.width, layout.height);
  cairo_clip(cr);
  drawItemFace(cr, item, files);
  cairo_restore(cr);
}

void cutFrame(cairo_t* cr, double x, double y, double width, double height) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
  cairo_set_line_width(cr, 0.15);
  cairo_rectangle(cr, x, y, width, height);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Every card on one portrait sheet, three by three at true size, with cut lines between them.
void cardSheet(KitSheets& sheets, const std::vector<const content::KitItem*>& cards,
               const content::ContentFiles& files) {
  cairo_t* cr = sheets.sheet(false);
  constexpr int kColumns = 3;
  const double cardWidth = 60;
  const double cardHeight = 90;
  const int rows = (static_cast<int>(cards.size()) + kColumns - 1) / kColumns;
  const double left = (sheets.width() - kColumns * cardWidth) / 2;
  const double top = (sheets.height() - rows * cardHeight) / 2;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const content::ItemLayout& layout = content::layoutFor(*cards[i]);
    const double x = left + static_cast<double>(i % kColumns) * cardWidth;
    const double y = top + static_cast<double>(i / kColumns) * cardHeight;
    placeFace(cr, *cards[i], files, x, y, 1);
    cutFrame(cr, x, y, layout.width, layout.height);
  }
  // The cut lines run on to the sheet's margins, so they can be followed with a ruler.
  cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
  cairo_set_line_width(cr, 0.15);
  for (int c = 0; c <= kColumns; ++c) {
    const double x = left + c * cardWidth;
    cairo_move_to(cr, x, top - 6);
    cairo_line_to(cr, x, top);
    cairo_move_to(cr, x, top + rows * cardHeight);
    cairo_line_to(cr, x, top + rows * cardHeight + 6);
  }
  for (int r = 0; r <= rows; ++r) {
    const double y = top + r * cardHeight;
    cairo_move_to(cr, left - 6, y);
    cairo_line_to(cr, left, y);
    cairo_move_to(cr, left + kColumns * cardWidth, y);
    cairo_line_to(cr, left + kColumns * cardWidth + 6, y);
  }
  cairo_stroke(cr);
  sheetNote(cr, sheets, "ledgerlens kit: the cards, printed at 100% - cut along the lines");
}

// One item alone on a sheet, centred: at true size when it fits, else scaled down to fit.
void itemSheet(KitSheets& sheets, const content::KitItem& item, const content::ContentFiles& files,
               bool landscape) {
  cairo_t* cr = sheets.sheet(landscape);
  const content::ItemLayout& layout = content::layoutFor(item);
  const double room = std::min((sheets.width() - 2 * kSheetMargin) / layout.width,
                               (sheets.height() - 2 * kSheetMargin) / layout.height);
  const double scale = std::min(1.0, room);
  const double width = layout.width * scale;
  const double height = layout.height * scale;
  const double x = (sheets.width() - width) / 2;
  const double y = (sheets.height() - height) / 2;
  placeFace(cr, item, files, x, y, scale);
  cutFrame(cr, x, y, width, height);
  const int percent = static_cast<int>(std::floor(scale * 100 + 1e-9));
  sheetNote(cr, sheets,
            "ledgerlens kit: " + item.name + ", printed at " + std::to_string(percent) + "%" +
                (percent < 100 ? " of its size (it is tracked alike at any scale)" : "") +
                " - cut along the line");
}

std::optional<WriteFailure> writeSheets(const fs::path& path, const content::ContentFiles& files) {
  KitSheets sheets;
  std::vector<const content::KitItem*> cards;
  for (const content::KitItem& item : content::kitItems()) {
    if (content::isCard(item)) cards.push_back(&item);
  }
  cardSheet(sheets, cards, files);
  for (const content::KitItem& item : content::kitItems()) {
    if (content::isCard(item)) continue;
    const content::ItemLayout& layout = content::layoutFor(item);
    itemSheet(sheets, item, files, layout.width > layout.height);
  }
  if (const auto reason = sheets.finish()) return WriteFailure{path.string(), *reason};
  return writeBytes(path, sheets.bytes().data(), sheets.bytes().size());
}

// Writes the face's PNG; `coverage` is the face's ink, for the report.
std::optional<WriteFailure> writeFace(const fs::path& path, const content::KitItem& item,
                                      const content::ContentFiles& files, double pixelsPerMm,
                                      InkCoverage& coverage) {
  std::vector<unsigned char> png;
  try {
    const cv::Mat face = renderItemFace(item, files, pixelsPerMm);
    coverage = inkCoverage(face);
    // Marked with the resolution it was drawn at, so that it prints at the item's true size.
    png = encodePng(face, pixelsPerMm * 25.4);
  } catch (const std::exception& error) {
    return WriteFailure{path.string(), error.what()};
  }
  return writeBytes(path, reinterpret_cast<const char*>(png.data()), png.size());
}

}  // namespace

int printKit(const std::string& dir, const content::ContentFiles& files, std::ostream& out) {
  return printKit(dir, files, out, kPrintPixelsPerMm);
}

int printKit(const std::string& dir, const content::ContentFiles& files, std::ostream& out,
             double pixelsPerMm) {
  const fs::path folder(dir);
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && !fs::is_directory(folder, error) && !error)
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) {
    out << "ledgerlens: " << dir << ": " << error.message() << "\n";
    return 2;
  }

  auto fail = [&out](const WriteFailure& failure) {
    out << "ledgerlens: " << failure.path << ": " << failure.reason << "\n";
    return 2;
  };
  // Every name is checked before anything is written, so that a link, a FIFO or a folder under
  // one of them stops the kit before it is half written.
  for (const content::KitItem& item : content::kitItems()) {
    const fs::path path = folder / (item.name + ".png");
    if (!isPlainFileName(item.name)) return fail({path.string(), "not a plain file name"});
  }
  for (const std::string& name : kitFileNames()) {
    try {
      requireReplaceableTarget((folder / name).string());
    } catch (const FileError& error) {
      return fail({error.file(), error.reason()});
    }
  }
  for (const content::KitItem& item : content::kitItems()) {
    const fs::path path = folder / (item.name + ".png");
    InkCoverage coverage;
    if (const auto failure = writeFace(path, item, files, pixelsPerMm, coverage)) return fail(*failure);
    out << "wrote " << path.string() << "  (ink " << std::fixed << std::setprecision(2) << coverage.ink << ", "
        << std::setprecision(0) << coverage.lightShare * 100 << "% light paper)\n" << std::defaultfloat;
  }
  const fs::path pdf = folder / "kit.pdf";
  if (const auto failure = writeSheets(pdf, files)) return fail(*failure);
  out << "wrote " << pdf.string() << "\n";
  return 0;
}

}  // namespace ll::camera
