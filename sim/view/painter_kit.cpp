/*
 * Builds the fixed part of a recording as one JSON object: the design screen size, the printed
 * items with their layouts, and the art for each picture name. painterKitJson joins the texts from
 * itemsJson and artJson, and FrameRecorder later adds its sessions to the same object.
 */
#include "sim/view/painter_kit.h"

#include "content/card_layout.h"
#include "content/kit_items.h"
#include "screen/picture_art.h"
#include "screen/view.h"
#include "sim/view/json_text.h"
#include "sim/view/qr_matrix.h"

namespace ll::sim::view {

namespace {

using content::ItemKind;
using content::KitItem;

void number(std::string& out, double value, int decimals) { appendJsonNumber(out, value, decimals); }

std::string size(float width, float height) {
  std::string out = "[";
  number(out, width, 6);
  out += ',';
  number(out, height, 6);
  return out + "]";
}

const char* kindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::TransactionCard: return "transaction";
    case ItemKind::ContractCard: return "contract";
    case ItemKind::RegistryPage: return "page";
    case ItemKind::LevelBoard: return "board";
    case ItemKind::Requirement: return "requirement";
  }
  // Reached only for a value outside the cases above, which keeps the kind a valid string.
  return "item";
}

// Writes one object per kit item. The QR keys appear only for an item with a QR text and "uses"
// only for one whose name matches a card in the deck, so a reader must accept items without them.
std::string itemsJson(const content::ContentFiles& files) {
  std::string out = "[";
  bool first = true;
  for (const KitItem& item : content::kitItems()) {
    out += first ? "" : ",";
    first = false;
    out += "{\"name\":";
    appendJsonString(out, item.name);
    out += ",\"kind\":\"";
    out += kindName(item.kind);
    out += '"';
    const content::ItemLayout& layout = content::layoutFor(item);  // millimetres
    out += ",\"size\":" + size(layout.width, layout.height);
    out += ",\"areas\":[";
    bool firstArea = true;
    for (const content::AreaRect& area : layout.areas) {
      out += firstArea ? "[" : ",[";
      firstArea = false;
      appendJsonString(out, area.tag);
      // An area becomes a flat array of five: its tag, then x, y, width and height.
      for (float v : {area.x, area.y, area.width, area.height}) {
        out += ',';
        number(out, v, 2);
      }
      out += ']';
    }
    out += "]";
    if (!item.qrText.empty()) {
      out += ",\"qr\":";
      appendJsonString(out, item.qrText);
      const content::AreaRect& square = layout.qr;
      out += ",\"qrRect\":[";
      // Three numbers are enough, as the code is square and its width serves for both sides.
      for (float v : {square.x, square.y, square.width}) {
        // The comma goes before each number but the first, which is recognised by the bracket
        // still being last.
        if (out.back() != '[') out += ',';
        number(out, v, 2);
      }
      out += ']';
      out += ",\"qrMatrix\":[";
      bool firstRow = true;
      for (const std::string& row : qrMatrix(item.qrText)) {
        out += firstRow ? "" : ",";
        firstRow = false;
        appendJsonString(out, row);
      }
      out += "]";
    }
    // The deck is searched for each item; its entries are dereferenced unchecked, so none may be
    // null.
    for (const auto& card : files.deck) {
      if (card->TransactionNumber() != item.name) continue;
      out += ",\"uses\":[";
      bool firstUse = true;
      for (const std::string& used : card->UsingCards()) {
        out += firstUse ? "" : ",";
        firstUse = false;
        appendJsonString(out, used);
      }
      out += "]";
    }
    out += "}";
  }
  return out + "]";
}

// Keyed by picture name, unlike the items, which form an array. Caption and screen placement are
// written only where the art has them.
std::string artJson() {
  std::string out = "{";
  bool first = true;
  for (const screen::PictureArt& art : screen::pictureArt()) {
    out += first ? "" : ",";
    first = false;
    appendJsonString(out, art.name);
    out += ":{\"style\":";
    appendJsonString(out, art.style);
    out += ",\"fill\":";
    appendJsonString(out, art.fill);
    out += ",\"ink\":";
    appendJsonString(out, art.ink);
    if (!art.caption.empty()) {
      out += ",\"caption\":";
      appendJsonString(out, art.caption);
    }
    out += ",\"pivot\":[";
    number(out, art.pivotX, 3);
    out += ',';
    number(out, art.pivotY, 3);
    out += ']';
    if (art.onScreen) {
      out += ",\"screen\":[";
      for (float v : {art.anchorX, art.anchorY, art.offsetX, art.offsetY}) {
        if (out.back() != '[') out += ',';
        number(out, v, 3);
      }
      out += ']';
    }
    out += '}';
  }
  return out + "}";
}

}  // namespace

// FrameRecorder::json() removes the final brace and adds "cut" and "sessions", so nothing may
// follow that brace and these two keys must stay unused here.
std::string painterKitJson(const content::ContentFiles& files) {
  return "{\"version\":1,\"screen\":[" + std::to_string(screen::kDesignWidth) + "," + std::to_string(screen::kDesignHeight) +
         "],\"items\":" + itemsJson(files) + ",\"art\":" + artJson() + "}";
}

}  // namespace ll::sim::view
