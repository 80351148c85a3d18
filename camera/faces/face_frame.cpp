#include "camera/faces/face_frame.h"

#include <algorithm>

#include "camera/faces/face_artwork.h"
#include "camera/faces/face_icons.h"
#include "camera/faces/face_style.h"
#include "camera/faces/lettering.h"
#include "content/card_layout.h"

namespace ll::camera {

namespace {

constexpr Colour kPaper{1, 1, 1};

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The frame band and the panels as one path: the band is the outer rectangle less the inner one,
// and the panels (inside the inner one) count again under the even-odd rule.
void textureArea(cairo_t* cr, const FaceFrame& frame, double width, double height) {
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_rectangle(cr, frame.frame, frame.titleBand, width - 2 * frame.frame, height - frame.titleBand - frame.frame);
  for (const TextBox& panel : frame.panels) cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

// The title band is the frame's top edge: a plate in the item's colour in its middle carries the
// icon, the kind's title and the item's name, so that kind and number read at a glance even from
// across a table; the frame's texture shows either side of it.
// QR readers look for the code's three finder squares among everything in view: texture close to
// the code, even beyond its quiet zone, is taken for them (zbar then misses codes on a sheet of
// cards). The texture keeps this far from the code's square.
constexpr double kQrClearance = 4;  // millimetres

void keepClearOfQrCode(cairo_t* cr, const content::KitItem& item, double width, double height) {
  const content::AreaRect& qr = content::layoutFor(item).qr;
  if (qr.width <= 0) return;
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_rectangle(cr, qr.x - kQrClearance, qr.y - kQrClearance, qr.width + 2 * kQrClearance,
                  qr.height + 2 * kQrClearance);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
}

void titleBand(cairo_t* cr, const content::KitItem& item, const FaceStyle& style, const FaceFrame& frame,
               double width) {
  const double band = frame.titleBand;
  const double letters = band * 0.62;
  const double baseline = band * 0.5 + letters * 0.36;
  const double gap = letters * 0.8;
  setLettering(cr, letters, Weight::Bold);
  cairo_text_extents_t title;
  cairo_text_extents(cr, style.title.c_str(), &title);
  cairo_text_extents_t name;
  cairo_text_extents(cr, item.name.c_str(), &name);
  const double icon = band * 0.8;
  const double content = icon + gap + title.x_advance + 1.5 * gap + name.x_advance;
  const double plateWidth = std::min(content + 2 * gap, width * 0.8);
  const double scale = std::min(1.0, (plateWidth - 2 * gap) / content);
  const double left = (width - plateWidth) / 2;
  cairo_rectangle(cr, left, 0, plateWidth, band);
  setColour(cr, style.colour);
  cairo_fill(cr);
  double x = left + gap;
  drawIcon(cr, style.icon, x + icon * scale / 2, band / 2, icon * scale, kPaper, style.colour);
  x += (icon + gap) * scale;
  setColour(cr, kPaper);
  drawLine(cr, style.title, x, baseline, letters * scale, title.x_advance * scale, Weight::Bold, Align::Left);
  x += (title.x_advance + 1.5 * gap) * scale;
  drawLine(cr, item.name, x, baseline, letters * scale, name.x_advance * scale, Weight::Bold, Align::Left);
}

// A thin rule in the item's colour round the inside of the frame and round each panel: the
// texture reads as a designed border and framed pictures.
void rules(cairo_t* cr, const FaceStyle& style, const FaceFrame& frame, double width, double height) {
  const double line = std::max(0.25, frame.frame * 0.09);
  setColour(cr, darker(style.colour, 0.1));
  cairo_set_line_width(cr, line);
  cairo_rectangle(cr, frame.frame + line / 2, frame.titleBand + line / 2, width - 2 * frame.frame - line,
                  height - frame.titleBand - frame.frame - line);
  for (const TextBox& panel : frame.panels) cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
  cairo_stroke(cr);
}

}  // namespace

void drawFaceFrame(cairo_t* cr, const content::KitItem& item, double width, double height) {
  const FaceStyle style = faceStyle(item);
  const FaceFrame frame = faceFrame(item);
  cairo_save(cr);
  cairo_save(cr);
  textureArea(cr, frame, width, height);
  cairo_clip(cr);
  keepClearOfQrCode(cr, item, width, height);
  // The artwork drawn for a face this much smaller and scaled up: in a frame only millimetres wide,
  // coarser shapes are what stays sharp when the item is seen from afar.
  constexpr double kCoarse = 0.6;
  cairo_scale(cr, 1 / kCoarse, 1 / kCoarse);
  drawFaceArtwork(cr, width * kCoarse, height * kCoarse, artworkSeed(item.name), hueOf(style.colour));
  cairo_restore(cr);
  titleBand(cr, item, style, frame, width);
  rules(cr, style, frame, width, height);
  cairo_restore(cr);
}

}  // namespace ll::camera
