#pragma once
// The printed kit: every item the tracking kit knows, by the name printed on it.

#include <string>
#include <vector>

#include "engine/math/vec3.h"

namespace ll::content {

enum class ItemKind { TransactionCard, ContractCard, RegistryPage, LevelBoard, Requirement };

struct KitItem {
  std::string name;    // the kit's target name
  ItemKind kind;
  Vec3 tablePosition;  // where the item lies before the camera first sees it (metres)
  std::string qrText;  // the text of its QR code; empty for items without one
};

// In printing order: T-00..T-06, C-01, C-02, Page-1, Page-2, Level-1..3, Level-3-Req.
const std::vector<KitItem>& kitItems();
const KitItem* findKitItem(const std::string& name);
bool isCard(const KitItem& item);

}  // namespace ll::content
