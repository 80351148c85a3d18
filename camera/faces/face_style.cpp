/*
 * Holds the look of every kind of item as fixed tables, chosen by kind and, for T-00, by name.
 * faceStyle gives colour, title and icon; faceFrame gives the places for texture in millimetres.
 * The colour helpers derive tints, shades and a hue from the style's colour, so one change there
 * carries through the face.
 */
#include "camera/faces/face_style.h"

#include <algorithm>
#include <cmath>

namespace ll::camera {

FaceStyle faceStyle(const content::KitItem& item) {
  switch (item.kind) {
    case content::ItemKind::TransactionCard:
      if (item.name == "T-00") return {{0.80, 0.52, 0.05}, "COIN CREATION", Icon::Coins};
      return {{0.10, 0.42, 0.68}, "TRANSACTION", Icon::Coin};
    case content::ItemKind::ContractCard: return {{0.55, 0.18, 0.45}, "CONTRACT", Icon::Scroll};
    case content::ItemKind::RegistryPage: return {{0.12, 0.45, 0.36}, "REGISTRY PAGE", Icon::Ledger};
    case content::ItemKind::LevelBoard: return {{0.82, 0.35, 0.12}, "LEVEL BOARD", Icon::Flag};
    case content::ItemKind::Requirement: return {{0.70, 0.15, 0.18}, "REQUIREMENT", Icon::Star};
  }
  return {{0.3, 0.3, 0.3}, "", Icon::Star};  // not reached: every kind is listed above
}

// Panels are x, y, width, height. They must lie inside the frame and not overlap one another: the
// texture is clipped with the even-odd rule, under which a doubly covered spot drops out.
FaceFrame faceFrame(const content::KitItem& item) {
  switch (item.kind) {
    case content::ItemKind::TransactionCard:
      if (item.name == "T-00") return {3.4, 3.6, {{37, 4, 19, 8}, {4, 50, 52, 9}, {32, 64.5, 24, 12}}};
      return {3.4, 3.6, {{32, 64.5, 24, 12}}};
    case content::ItemKind::ContractCard: return {3.4, 3.6, {{32, 65, 24, 11.5}}};
    // The ledger's columns fill the page: texture in the frame, in strips above and below the
    // transactions' columns, and in a panel under the page's name.
    case content::ItemKind::RegistryPage:
      return {5, 5, {{6, 19.2, 198, 3.6}, {6, 105.2, 198, 3.6}, {163, 62, 40, 40}}};
    case content::ItemKind::LevelBoard: return {9, 9, {{14, 14, 98, 50}, {194, 72, 52, 50}, {70, 175, 112, 53}}};
    case content::ItemKind::Requirement: return {3.5, 7, {{10, 56, 50, 7}}};
  }
  return {};
}

Colour lighter(Colour colour, double amount) {
  return {colour.r + (1 - colour.r) * amount, colour.g + (1 - colour.g) * amount, colour.b + (1 - colour.b) * amount};
}

Colour darker(Colour colour, double amount) {
  return {colour.r * (1 - amount), colour.g * (1 - amount), colour.b * (1 - amount)};
}

double hueOf(Colour colour) {
  const double high = std::max({colour.r, colour.g, colour.b});
  const double low = std::min({colour.r, colour.g, colour.b});
  const double range = high - low;
  // A grey has no hue; returning here also avoids dividing by zero.
  if (range <= 0) return 0;
  double sextant = 0;
  if (high == colour.r) {
    // Adding 6 before the fmod keeps reds that lean to blue from going negative: (0.70, 0.15,
    // 0.18) gives -0.05, then 5.95, and a hue of about 0.99.
    sextant = std::fmod((colour.g - colour.b) / range + 6, 6);
  } else if (high == colour.g) {
    sextant = (colour.b - colour.r) / range + 2;
  } else {
    sextant = (colour.r - colour.g) / range + 4;
  }
  return sextant / 6;
}

}  // namespace ll::camera
