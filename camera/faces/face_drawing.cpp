#include "camera/faces/face_drawing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "camera/faces/face_frame.h"
#include "camera/faces/face_icons.h"
#include "camera/faces/face_style.h"
#include "camera/faces/field_captions.h"
#include "camera/faces/qr_drawing.h"
#include "content/card_layout.h"

namespace ll::camera {

namespace {

// Fields are plain paper with a ruled edge, a caption in the item's colour and room to write by
// hand; the texture the tracker needs lives in the frame and the panels around them.
constexpr Colour kPaper{1, 1, 1};

double captionSize(const content::KitItem& item) { return content::isCard(item) ? 1.8 : 3.0; }

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The dark shade of the item's colour that edges, captions and printed values are drawn in.
Colour inkOf(const content::KitItem& item) { return darker(faceStyle(item).colour, 0.5); }

void boxEdge(cairo_t* cr, const TextBox& box, double border, Colour ink) {
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  setColour(cr, ink);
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
  const FaceStyle style = faceStyle(item);
  const Colour ink = inkOf(item);
  const bool numberField = isNumberField(item, area.tag);
  // A number field is tinted, so the card's number stands out as its name; the others stay white.
  if (numberField) {
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    setColour(cr, lighter(style.colour, 0.85));
    cairo_fill(cr);
  }

  const std::string caption = fieldCaption(layout, area.tag);
  const double pad = size * 0.45;
  setColour(cr, darker(style.colour, 0.25));
  // A number field puts its caption at the left and the number beside it; other fields their
  // caption in the top-left corner, over the space left for handwriting.
  const double captionWidth = numberField ? box.width * 0.5 : box.width - 2 * pad;
  const double captionBaseline =
      numberField ? box.y + box.height / 2 + size * 0.36 : box.y + pad + size * 0.75;
  drawLine(cr, caption, box.x + pad, captionBaseline, size, captionWidth, Weight::Regular, Align::Left);

  setColour(cr, ink);
  if (numberField) {
    drawCentredLine(cr, item.name, {box.x + box.width * 0.5, box.y, box.width * 0.5, box.height},
                    box.height * 0.7, Weight::Bold);
  } else if (const auto used = usedCardName(item, files, area.tag)) {
    // The QR code is printed over the lower edge of some boxes: the name goes in what stays seen.
    const double top = box.y + pad + size * 1.2;
    const double bottom = std::min(box.y + box.height, visibleBottom(layout, box));
    drawCentredLine(cr, *used, {box.x, top, box.width, bottom - top}, box.height * 0.4, Weight::Bold);
  }

  // The registry's columns are ruled for a row of handwriting per record.
  if (item.kind == content::ItemKind::RegistryPage && box.height >= 30) {
    constexpr double kRowHeight = 7.5;
    cairo_set_line_width(cr, 0.25);
    setColour(cr, lighter(style.colour, 0.35));
    for (double y = box.y + pad + size * 1.6; y < box.y + box.height - 1; y += kRowHeight) {
      cairo_move_to(cr, box.x, y);
      cairo_line_to(cr, box.x + box.width, y);
    }
    cairo_stroke(cr);
  }
  boxEdge(cr, box, border, ink);
}

// "Page-1" -> "1": the part of a name after its last dash.
std::string numberOf(const std::string& name) {
  const auto dash = name.rfind('-');
  return dash == std::string::npos ? name : name.substr(dash + 1);
}

void drawNamePlate(cairo_t* cr, const content::KitItem& item) {
  const TextBox plate = namePlate(item);
  if (plate.width <= 0) return;
  const FaceStyle style = faceStyle(item);
  const Colour ink = inkOf(item);
  cairo_rectangle(cr, plate.x, plate.y, plate.width, plate.height);
  setColour(cr, lighter(style.colour, 0.88));
  cairo_fill(cr);
  boxEdge(cr, plate, 0.6, style.colour);
  const double h = plate.height;
  const double w = plate.width;
  setColour(cr, ink);
  switch (item.kind) {
    case content::ItemKind::RegistryPage:
      drawIcon(cr, style.icon, plate.x + w / 2, plate.y + 0.16 * h, 0.22 * h, style.colour, kPaper);
      setColour(cr, ink);
      drawCentredLine(cr, "Registry page", {plate.x, plate.y + 0.32 * h, w, 0.14 * h}, 100, Weight::Regular);
      drawCentredLine(cr, numberOf(item.name), {plate.x, plate.y + 0.5 * h, w, 0.44 * h}, 100, Weight::Bold);
      break;
    case content::ItemKind::LevelBoard:
      drawIcon(cr, style.icon, plate.x + 0.16 * w, plate.y + 0.42 * h, 0.55 * h, style.colour, kPaper);
      setColour(cr, ink);
      drawCentredLine(cr, "Level", {plate.x + 0.3 * w, plate.y + 0.1 * h, w * 0.38, 0.4 * h}, 100,
                      Weight::Regular);
      drawCentredLine(cr, numberOf(item.name), {plate.x + w * 0.66, plate.y + 0.05 * h, w * 0.3, 0.65 * h},
                      100, Weight::Bold);
      drawCentredLine(cr, "Level board", {plate.x, plate.y + 0.74 * h, w, 0.16 * h}, 100, Weight::Regular);
      break;
    case content::ItemKind::Requirement:
      drawIcon(cr, style.icon, plate.x + 0.15 * w, plate.y + 0.35 * h, 0.45 * h, style.colour, kPaper);
      setColour(cr, ink);
      drawCentredLine(cr, "Level 3", {plate.x + 0.28 * w, plate.y + 0.1 * h, w * 0.7, 0.45 * h}, 100,
                      Weight::Bold);
      drawCentredLine(cr, "Requirement", {plate.x, plate.y + 0.65 * h, w, 0.22 * h}, 100, Weight::Regular);
      break;
    case content::ItemKind::TransactionCard:
    case content::ItemKind::ContractCard: break;
  }
}

// A transaction card's icon, large, beside its number: the room left of the title band's
// corner holds nothing else.
// (T-00's holds a panel of texture instead: the rest of its top half is fields.)
void drawCardBadge(cairo_t* cr, const content::KitItem& item) {
  if (item.kind != content::ItemKind::TransactionCard || item.name == "T-00") return;
  const FaceStyle style = faceStyle(item);
  drawIcon(cr, style.icon, 46, 8.2, 7, style.colour, kPaper);
}

}  // namespace

TextBox namePlate(const content::KitItem& item) {
  switch (item.kind) {
    case content::ItemKind::RegistryPage: return {163, 26, 40, 34};  // right of the ruled columns
    case content::ItemKind::LevelBoard: return {126, 14, 120, 50};   // top right, clear of the QR code
    case content::ItemKind::Requirement: return {10, 20, 50, 30};
    case content::ItemKind::TransactionCard:
    case content::ItemKind::ContractCard: break;
  }
  return {0, 0, 0, 0};
}

void drawItemFace(cairo_t* cr, const content::KitItem& item, const content::ContentFiles& files) {
  const content::ItemLayout& layout = content::layoutFor(item);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, layout.width, layout.height);
  setColour(cr, kPaper);
  cairo_fill(cr);
  drawFaceFrame(cr, item, layout.width, layout.height);
  for (const content::AreaRect& area : layout.areas) drawField(cr, item, files, layout, area);
  drawNamePlate(cr, item);
  drawCardBadge(cr, item);
  if (!item.qrText.empty() && layout.qr.width > 0) {
    drawQrCode(cr, item.qrText, layout.qr.x, layout.qr.y, layout.qr.width);
  }
  cairo_restore(cr);
}

}  // namespace ll::camera
