#include "content/kit_items.h"

namespace ll::content {

namespace {

std::vector<KitItem> makeItems() {
  std::vector<KitItem> items;
  // Cards lie in a row 7 cm apart, 30 cm in front of the camera; pages below them.
  for (int i = 0; i <= 6; ++i) {
    std::string name = "T-0" + std::to_string(i);
    items.push_back({name, ItemKind::TransactionCard, {-0.25f + 0.07f * static_cast<float>(i), 0.05f, 0.3f}, name});
  }
  items.push_back({"C-01", ItemKind::ContractCard, {0.25f, 0.05f, 0.3f}, "C-01"});
  items.push_back({"C-02", ItemKind::ContractCard, {0.32f, 0.05f, 0.3f}, "C-02"});
  items.push_back({"Page-1", ItemKind::RegistryPage, {-0.12f, -0.1f, 0.35f}, ""});
  items.push_back({"Page-2", ItemKind::RegistryPage, {0.12f, -0.1f, 0.35f}, ""});
  // The boards lie further back; each carries its level's QR code.
  items.push_back({"Level-1", ItemKind::LevelBoard, {-0.3f, 0, 0.5f}, "LEVEL-1"});
  items.push_back({"Level-2", ItemKind::LevelBoard, {0, 0, 0.5f}, "LEVEL-2"});
  items.push_back({"Level-3", ItemKind::LevelBoard, {0.3f, 0, 0.5f}, "LEVEL-3"});
  items.push_back({"Level-3-Req", ItemKind::Requirement, {0.45f, -0.1f, 0.45f}, ""});
  return items;
}

}  // namespace

const std::vector<KitItem>& kitItems() {
  static const std::vector<KitItem> items = makeItems();
  return items;
}

const KitItem* findKitItem(const std::string& name) {
  for (const KitItem& item : kitItems()) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

bool isCard(const KitItem& item) {
  return item.kind == ItemKind::TransactionCard || item.kind == ItemKind::ContractCard;
}

}  // namespace ll::content
