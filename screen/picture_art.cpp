/*
 * Holds the table of artwork that pictures are looked up in by name. Small builder functions each
 * fill one entry: one sets the common fields, others choose how the size is read, and two more
 * take a finished entry and return it with a screen anchor or another pivot, so calls nest. The
 * table is built once, on first use, and lookups hand out pointers into it. The style strings also
 * steer the layout code, which matches on "panel", "board", "character", "qr" and "checkbox".
 */
#include "screen/picture_art.h"

#include "screen/view.h"

namespace ll::screen {

namespace {

// The base of the other builders. It leaves size at its default, ArtSize::Fixed, and the pivot at
// the centre, so a caller that needs something else must change the returned entry.
PictureArt fixed(std::string name, std::string style, float width, float height, std::string fill, std::string ink,
                 std::string caption = "") {
  PictureArt art;
  art.name = std::move(name);
  art.style = std::move(style);
  art.width = width;
  art.height = height;
  art.fill = std::move(fill);
  art.ink = std::move(ink);
  art.caption = std::move(caption);
  return art;
}

// Same arguments as fixed, but the numbers are read as metres: the box code divides them by the
// parent's scale.
PictureArt metres(std::string name, std::string style, float width, float height, std::string fill, std::string ink,
                  std::string caption = "") {
  PictureArt art = fixed(std::move(name), std::move(style), width, height, std::move(fill), std::move(ink),
                         std::move(caption));
  art.size = ArtSize::Metres;
  return art;
}

// Width and height stay 0 here because the size is taken from the surrounding printed item when
// the box is worked out; code that reads the entry's own width gets 0.
PictureArt fitting(std::string name, std::string style, std::string fill, std::string ink) {
  PictureArt art = fixed(std::move(name), std::move(style), 0, 0, std::move(fill), std::move(ink));
  art.size = ArtSize::FitsItem;
  return art;
}

// Anchors are shares of the design screen and offsets are pixels from there: anchorX 1 with
// offsetX -44 is 1280 - 44 = 1236.
PictureArt onScreen(PictureArt art, float anchorX, float anchorY, float offsetX = 0, float offsetY = 0) {
  art.onScreen = true;
  art.anchorX = anchorX;
  art.anchorY = anchorY;
  art.offsetX = offsetX;
  art.offsetY = offsetY;
  return art;
}

// Takes the entry by value and returns it changed, so it can wrap a builder and be wrapped by
// onScreen in turn.
PictureArt pivot(PictureArt art, float x, float y) {
  art.pivotX = x;
  art.pivotY = y;
  return art;
}

std::vector<PictureArt> makeArt() {
  std::vector<PictureArt> art;
  // In the world, in metres at the node's own scale 1: the same dialog panel is as large under a
  // card's dialog home as under an owner's marker, though their units differ. The used-card
  // message and its arrow are in their own units, metres on the card, as they grow from nothing.
  art.push_back(fitting("card_glow", "glow", "rgba(120, 200, 255, 0.9)", "#5ab8ff"));
  art.push_back(fitting("click_lock", "rect", "#ffffff", "#ffffff"));
  art.push_back(fixed("qr_message_panel", "panel", 0.013f, 0.008f, "#fffbe8", "#5b4a1e"));
  // With the pivot at the middle of the left edge, scaling the arrow up stretches it to the right
  // from a fixed starting point.
  art.push_back(pivot(fixed("qr_arrow", "arrow", 0.006f, 0.0012f, "#ff8a1f", "#ff8a1f"), 0, 0.5f));
  // The style is "qrbutton", not "qr", so the board rule that moves a centred QR picture into a
  // corner leaves this one alone.
  art.push_back(fixed("qr_code_button", "qrbutton", 0.014f, 0.014f, "rgba(255, 138, 31, 0.25)", "#ff8a1f", "?"));
  art.push_back(metres("coin", "coin", 0.008f, 0.008f, "#f5c542", "#a87a00", "1"));
  art.push_back(metres("hand_giving", "hand", 0.018f, 0.012f, "#f2c9a0", "#8a5a2b", "gives"));
  art.push_back(metres("hand_taking", "hand", 0.018f, 0.012f, "#f2c9a0", "#8a5a2b", "takes"));
  art.push_back(metres("person_giver", "character", 0.016f, 0.024f, "#7fb3ff", "#1d3f73", "Spender"));
  art.push_back(metres("person_receiver", "character", 0.016f, 0.024f, "#8fd694", "#1f5a25", "Receiver"));
  art.push_back(metres("hand_over_button", "button", 0.028f, 0.008f, "#2f7de1", "#ffffff", "Hand over"));
  art.push_back(metres("dialog_panel", "panel", 0.03f, 0.02f, "#fffdf6", "#2b2b2b"));
  // The page dialog opens between two registry pages: it stands above its point, clear of the
  // fields along the pages' top edges.
  art.push_back(pivot(metres("page_dialog_panel", "panel", 0.03f, 0.02f, "#fffdf6", "#2b2b2b"), 0.5f, 1));
  // The board's size drives its surroundings: a QR picture at its centre moves by 0.36 of each
  // side, to 0.0936 and 0.0864 m at scale 1.
  art.push_back(metres("level1_board", "board", 0.26f, 0.24f, "rgba(90, 170, 120, 0.30)", "#2e6b45"));
  art.push_back(metres("level2_board", "board", 0.26f, 0.24f, "rgba(90, 140, 200, 0.30)", "#2d4f7a"));
  art.push_back(metres("level3_board", "board", 0.26f, 0.24f, "rgba(190, 130, 80, 0.30)", "#7a4a22"));
  art.push_back(metres("message_panel", "panel", 0.14f, 0.08f, "#fffdf6", "#2b2b2b"));
  // The box is the whole row, not just the tick square: the layout puts the text inside it,
  // starting 1.4 heights (0.0154 m) from the left edge.
  art.push_back(metres("check_box", "checkbox", 0.12f, 0.011f, "#ffffff", "#2b2b2b"));
  // The width also sets the spacing when characters share a spot: 1.6 widths, or 0.064 m, beside a
  // board and 1.25 widths, or 0.05 m, without one.
  art.push_back(metres("character_Validator", "character", 0.04f, 0.055f, "#7fb3ff", "#1d3f73", "Validator"));
  art.push_back(metres("character_SecondValidator", "character", 0.04f, 0.055f, "#9ec5ff", "#1d3f73", "Validator 2"));
  art.push_back(metres("character_Distributor", "character", 0.04f, 0.055f, "#ffc27f", "#6b3d00", "Distributor"));
  art.push_back(metres("character_Recorder", "character", 0.04f, 0.055f, "#b9a3ff", "#3b2a7a", "Recorder"));
  art.push_back(metres("character_SecondRecorder", "character", 0.04f, 0.055f, "#d2c4ff", "#3b2a7a", "Recorder 2"));
  art.push_back(metres("owner_marker", "owner", 0.03f, 0.03f, "#ffe08a", "#6b5200"));
  art.push_back(metres("qr_code_smile", "qr", 0.03f, 0.03f, "#ffffff", "#1e1e1e", ":)"));
  art.push_back(metres("qr_code", "qr", 0.03f, 0.03f, "#ffffff", "#1e1e1e"));
  art.push_back(metres("qr_hand", "hand", 0.05f, 0.035f, "#f2c9a0", "#8a5a2b", "QR"));
  art.push_back(metres("transaction_card", "cardicon", 0.03f, 0.045f, "#fffaf0", "#7a4a22", "T"));
  art.push_back(metres("transaction_card_copy", "cardicon", 0.024f, 0.036f, "#f4efe6", "#7a4a22", "T copy"));
  art.push_back(metres("contract_card_copy", "cardicon", 0.024f, 0.036f, "#eef3ff", "#2d4f7a", "C copy"));
  // On the screen, in pixels of a 1280 x 720 screen.
  art.push_back(onScreen(fixed("splash", "splash", kDesignWidth, kDesignHeight, "#14213d", "#fca311", "ledgerlens"),
                         0.5f, 0.5f));
  art.push_back(onScreen(fixed("find_marker_hint", "hint", 420, 250, "rgba(255, 255, 255, 0.9)", "#ffffff",
                               "Point the camera at a card, a page or a board"),
                         0.5f, 0.5f));
  art.push_back(onScreen(fixed("qr_found_badge", "badge", 240, 44, "#2e9e5b", "#ffffff", "QR code read"), 0.5f, 0,
                         0, 40));
  // The entry itself is white whatever its name says; fill is the colour before the image's tint.
  art.push_back(onScreen(fixed("blackout", "rect", kDesignWidth, kDesignHeight, "#ffffff", "#ffffff"), 0.5f, 0.5f));
  // The pivot is the top right corner, so the panel spans x from 1200 to 1264. The 56 wide button
  // below, centred at 1236, ends at 1264 too, so both share a right edge.
  art.push_back(onScreen(pivot(fixed("language_panel", "panel", 64, 48, "#fffdf6", "#2b2b2b"), 1, 0), 1, 0, -16, 16));
  art.push_back(onScreen(fixed("language_button", "roundbutton", 56, 56, "#ffffff", "#2f7de1"), 1, 0, -44, 44));
  // Shares the button's anchor and offset, so it sits in the button's middle with 10 pixels to
  // spare on each side.
  art.push_back(onScreen(fixed("language_icon", "globe", 36, 36, "#ffffff", "#2f7de1"), 1, 0, -44, 44));
  art.push_back(onScreen(fixed("close_button", "close", 40, 40, "#ffffff", "#c0392b"), 1, 0, -44, 44));
  return art;
}

}  // namespace

// The static is initialised on the first call, once even if several threads arrive together. It is
// const afterwards, so pointers to its entries stay valid until the program exits.
const std::vector<PictureArt>& pictureArt() {
  static const std::vector<PictureArt> art = makeArt();
  return art;
}

// Exact, case-sensitive match; with two entries of one name the earlier wins. The box code asks
// for a printed item first, so an entry named like one would not set that picture's size.
const PictureArt* findPictureArt(const std::string& name) {
  for (const PictureArt& art : pictureArt()) {
    if (art.name == name) return &art;
  }
  return nullptr;
}


}  // namespace ll::screen
