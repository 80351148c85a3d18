#pragma once
// The dialog that pops out of a tapped card area and explains that field in the current language.
// A second tap on an area with the same tag sends it back; another tag sends it back and then
// out of the new area. Taps while it animates, while a registry page is in view or while the
// ghost card exists are dropped. A card loss puts it home at once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component/component.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "trails/trail_local.h"

namespace ll {

class SmoothAR;

class CardInfoDialog : public Component {
  LL_COMPONENT(CardInfoDialog)

 public:
  Ref<SceneObject> bgForScale;
  Vec3 scale{4, 4, 1};
  Vec3 pos{0, 0.4f, 0};
  float duration = 1;
  Ref<TrailLocal> trail;
  Ref<TextLabel> txtInfo;
  Ref<TextLabel> txtInfo2;
  // Localization keys, one per explained field.
  std::string spender, createCoin, spenderSignature, receiver, coins, usingHistory, usingTransaction,
      usingContract, transactionNumber, contractNumber, transactionWithContractNumber, quillmarkOwner,
      ownerSignature, contractTerms, controlNumber;
  std::vector<Ref<Button>> usingCards;

  bool isOpened = false;
  bool process = false;
  Ref<SceneObject> defaultParent;
  Vec3 defaultCanvasSize;
  Ref<SceneObject> currentClickedObj;
  Sequence seq;
  std::optional<std::string> s;

  bool Process() const { return process; }

  void OnClick(Ref<SceneObject> clickedObj);
  // Sends the open dialog back into its area; a no-op unless it is open, not animating, and has
  // an area.
  void Close();
  void CloseBtnEnable();
  void CloseBtnDisable();

  void onFirstActivated() override;
  void describe(Members& m) override;
  // The key field for an area tag, or nullptr for a tag outside the table.
  const std::string* keyFor(const std::string& tag) const;

 private:
  void Reset(Ref<SmoothAR> lostCard);
  void UpdateInfo();
  void EnableUsing();
  void DisableUsing();
  // Back into the current area; `then` runs after the landing.
  void flyBack(std::function<void()> then);
  // Marks the dialog animating and runs `start`; a failure leaves it not animating.
  void animate(const std::function<void()>& start);
};

}  // namespace ll
