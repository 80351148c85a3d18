#include "camera/faces/face_drawing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "camera/faces/face_artwork.h"
#include "camera/faces/field_captions.h"
#include "camera/faces/qr_drawing.h"
#include "content/card_layout.h"

namespace ll::camera {

namespace {

constexpr double kInk = 0.1;  // the grey of printed lettering and rules

// Fields are lightly washed boxes: the artwork shows through, so that the tracker finds corners
// on the fields as well as between them, while captions and printed values sit on near-opaque
// strips and stay readable.
constexpr double kBoxOpacity = 0.3;
constexpr double kLabelOpacity = 0.92;  // under captions and printed values, for reading
constexpr double kPlateOpacity = 0.8;

double captionSize(const content::KitItem& item) { return content::isCard(item) ? 1.8 : 3.0; }

void washBox(cairo_t* cr, const TextBox& box, double opacity) {
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_set_source_rgba(cr, 1, 1, 1, opacity);
  cairo_fill(cr);
}

// Drawn after the box's lettering, so that no backing strip hides the edge.
void boxEdge(cairo_t* cr, const TextBox& box, double border) {
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_set_source_rgb(cr, kInk, kInk, kInk);
  cairo_set_line_width(cr, border);
  cairo_stroke(cr);
}

// The name of the used card printed in a used-card box, from the item's row of the deck.
std::optional<std::string> usedCardName(const content::KitItem& item, const content::ContentFiles& files,
                                        const std::string& tag) {
  int slot = -1;
  if (tag == "UsingTransaction1") slot = 0;
  if (tag == "UsingTransaction2") slot = 1;
  if (tag == "UsingContract") slot = 2;
  if (slot < 0) return std::nullopt;
  for (const auto& card : files.deck) {
    if (card == nullptr || card->TransactionNumber() != item.name) continue;
    const auto& used = card->UsingCards();
    if (static_cast<std::size_t>(slot) < used.size()) return used[static_cast<std::size_t>(slot)];
    return std::nullopt;
  }
  return std::nullopt;
}

// The lowest point of the box not covered by the QR code printed over it.
double visibleBottom(const content::ItemLayout& layout, const TextBox& box) {
  const content::AreaRect& qr = layout.qr;
  const bool overlapsAcross = qr.width > 0 && qr.x < box.x + box.width && box.x < qr.x + qr.width;
  const bool overlapsDown = qr.y > box.y && qr.y < box.y + box.height;
  return overlapsAcross && overlapsDown ? qr.y : box.y + box.height;
}

bool isNumberField(const content::KitItem& item, const std::string& tag) {
  return (item.kind == content::ItemKind::TransactionCard && tag == "TransactionNumber") ||
         (item.kind == content::ItemKind::ContractCard && tag == "ContractNumber");
}

void drawField(cairo_t* cr, const content::KitItem& item, const content::ContentFiles& files,
               const content::ItemLayout& layout, const content::AreaRect& area) {
  const TextBox box{area.x, area.y, area.width, area.height};
  const double size = captionSize(item);
  const double border = content::isCard(item) ? 0.25 : 0.35;
  washBox(cr, box, kBoxOpacity);

  const std::string caption = fieldCaption(layout, area.tag);
  const double pad = size * 0.45;
  cairo_set_source_rgb(cr, kInk, kInk, kInk);
  const bool numberField = isNumberField(item, area.tag);
  // A number field puts its caption at the left and the number beside it; other fields their
  // caption in the top-left corner, over the space left for handwriting.
  const double captionWidth = numberField ? box.width * 0.5 : box.width - 2 * pad;
  const double captionBaseline =
      numberField ? box.y + box.height / 2 + size * 0.36 : box.y + pad + size * 0.75;
  drawLine(cr, caption, box.x + pad, captionBaseline, size, captionWidth, Weight::Regular, Align::Left,
           {kLabelOpacity});

  if (numberField) {
    drawCentredLine(cr, item.name, {box.x + box.width * 0.5, box.y, box.width * 0.5, box.height},
                    box.height * 0.7, Weight::Bold, {kLabelOpacity});
  } else if (const auto used = usedCardName(item, files, area.tag)) {
    // The QR code is printed over the lower edge of some boxes: the name goes in what stays seen.
    const double top = box.y + pad + size * 1.2;
    const double bottom = std::min(box.y + box.height, visibleBottom(layout, box));
    drawCentredLine(cr, *used, {box.x, top, box.width, bottom - top}, box.height * 0.4, Weight::Bold,
                    {kLabelOpacity});
  }

  // The registry's columns are ruled for a row per record.
  if (item.kind == content::ItemKind::RegistryPage && box.height >= 30) {
    constexpr double kRowHeight = 7.5;
    cairo_set_line_width(cr, 0.2);
    cairo_set_source_rgba(cr, kInk, kInk, kInk, 0.8);
    for (double y = box.y + pad + size * 1.6; y < box.y + box.height - 1; y += kRowHeight) {
      cairo_move_to(cr, box.x, y);
      cairo_line_to(cr, box.x + box.width, y);
    }
    cairo_stroke(cr);
  }
  boxEdge(cr, box, border);
}

// "Page-1" -> "1": the part of a name after its last dash.
std::string numberOf(const std::string& name) {
  const auto dash = name.rfind('-');
  return dash == std::string::npos ? name : name.substr(dash + 1);
}

void drawNamePlate(cairo_t* cr, const content::KitItem& item) {
  const TextBox plate = namePlate(item);
  if (plate.width <= 0) return;
  washBox(cr, plate, kPlateOpacity);
  boxEdge(cr, plate, 0.4);
  cairo_set_source_rgb(cr, kInk, kInk, kInk);
  const double h = plate.height;
  switch (item.kind) {
    case content::ItemKind::RegistryPage:
      drawCentredLine(cr, "Registry", {plate.x, plate.y + 0.04 * h, plate.width, 0.12 * h}, 100,
                      Weight::Regular);
      drawCentredLine(cr, "Page", {plate.x, plate.y + 0.2 * h, plate.width, 0.16 * h}, 100, Weight::Regular);
      drawCentredLine(cr, numberOf(item.name), {plate.x, plate.y + 0.42 * h, plate.width, 0.5 * h}, 100,
                      Weight::Bold);
      break;
    case content::ItemKind::LevelBoard:
      drawCentredLine(cr, "Level", {plate.x, plate.y + 0.1 * h, plate.width * 0.6, 0.4 * h}, 100,
                      Weight::Regular);
      drawCentredLine(cr, numberOf(item.name),
                      {plate.x + plate.width * 0.6, plate.y + 0.05 * h, plate.width * 0.35, 0.65 * h}, 100,
                      Weight::Bold);
      drawCentredLine(cr, "Level board", {plate.x, plate.y + 0.72 * h, plate.width, 0.16 * h}, 100,
                      Weight::Regular);
      break;
    case content::ItemKind::Requirement:
      drawCentredLine(cr, "Level 3", {plate.x, plate.y + 0.1 * h, plate.width, 0.45 * h}, 100,
                      Weight::Regular);
      drawCentredLine(cr, "Requirement", {plate.x, plate.y + 0.65 * h, plate.width, 0.22 * h}, 100,
                      Weight::Regular);
      break;
    case content::ItemKind::TransactionCard:
    case content::ItemKind::ContractCard: break;
  }
}

}  // namespace

TextBox namePlate(const content::KitItem& item) {
  switch (item.kind) {
    case content::ItemKind::RegistryPage: return {163, 26, 40, 76};  // right of the ruled columns
    case content::ItemKind::LevelBoard: return {14, 14, 120, 50};    // top left, clear of the QR code
    case content::ItemKind::Requirement: return {10, 20, 50, 30};
    case content::ItemKind::TransactionCard:
    case content::ItemKind::ContractCard: break;
  }
  return {0, 0, 0, 0};
}

void drawItemFace(cairo_t* cr, const content::KitItem& item, const content::ContentFiles& files) {
  const content::ItemLayout& layout = content::layoutFor(item);
  cairo_save(cr);
  drawFaceArtwork(cr, layout.width, layout.height, artworkSeed(item.name));
  for (const content::AreaRect& area : layout.areas) drawField(cr, item, files, layout, area);
  drawNamePlate(cr, item);
  if (!item.qrText.empty() && layout.qr.width > 0) {
    drawQrCode(cr, item.qrText, layout.qr.x, layout.qr.y, layout.qr.width);
  }
  cairo_restore(cr);
}

}  // namespace ll::camera
