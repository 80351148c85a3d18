#pragma once
// How each kind of printed item is told apart at a glance: its colour, the title printed in its
// band, its icon, and where on its face the tracker's texture goes (a frame round the edge and
// illustration panels where nothing is written).

#include <string>
#include <vector>

#include "camera/faces/lettering.h"
#include "content/kit_items.h"

namespace ll::camera {

struct Colour {
  double r, g, b;
};

enum class Icon { Coin, Coins, Scroll, Ledger, Flag, Star };

struct FaceStyle {
  Colour colour;        // the kind's own colour: title band, rules, captions' accents
  std::string title;    // printed in the title band
  Icon icon;
};

// The style of the item's kind (T-00, which creates coins, has one of its own).
FaceStyle faceStyle(const content::KitItem& item);

// Where the texture goes, in millimetres: a band `frame` wide along the sides and the bottom edge, a
// title band `titleBand` tall along the top, and panels inside, all clear of every field.
struct FaceFrame {
  double frame = 0;
  double titleBand = 0;
  std::vector<TextBox> panels;
};

FaceFrame faceFrame(const content::KitItem& item);

// The colour mixed toward white paper by `amount` (0: the colour, 1: white).
Colour lighter(Colour colour, double amount);
// The colour mixed toward black by `amount`.
Colour darker(Colour colour, double amount);
// Its hue, 0 to 1 round the colour wheel (0 red, 1/3 green, 2/3 blue).
double hueOf(Colour colour);

}  // namespace ll::camera
