#pragma once
// The registry pages' twin of the card dialog. It differs in its guards (a card in view, not a
// page, blocks taps), its triggers (a card found closes it, a page lost resets it), its opening
// (0.1 high, keeping the area's orientation), an empty text for a tag outside its table, and it
// has no close button or used-card strip to switch.

#include <functional>
#include <string>

#include "engine/component/component.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/text_label.h"
#include "trails/trail_local.h"

namespace ll {

class SmoothAR;

class RegInfoDialog : public Component {
  LL_COMPONENT(RegInfoDialog)

 public:
  Ref<SceneObject> bgForScale;
  Vec3 scale{4, 4, 1};
  Vec3 pos{0, 0.4f, 0};
  float duration = 1;
  Ref<TrailLocal> trail;
  Ref<TextLabel> txtInfo;
  Ref<TextLabel> txtInfo2;
  // Localization keys, one per page column.
  std::string pageNumPrevPage, controlSumPrevPage, tableNumber, controlSumThisPage, transactionNumber,
      spenderReceiper, inputsUsed, coinsTransferred, controlNumber, contractNumber, spenderContract,
      contractClause, controlNumberContract;

  bool isOpened = false;
  bool process = false;
  Vec3 defaultCanvasSize;
  Ref<SceneObject> defaultParent;
  Ref<SceneObject> currentClickedObj;
  Sequence seq;

  // Sends the open dialog back into its area; a no-op unless it is open, not animating, and has
  // an area.
  void Close();

  void onFirstActivated() override;
  void describe(Members& m) override;
  // The key field for a column tag, or nullptr for a tag outside the table.
  const std::string* keyFor(const std::string& tag) const;

 private:
  void OnClick(Ref<SceneObject> clickedObj);
  void Reset(Ref<SmoothAR> lostPage);
  void UpdateInfo();
  void flyBack(std::function<void()> then);
  // Marks the dialog animating and runs `start`; a failure leaves it not animating.
  void animate(const std::function<void()>& start);
};

}  // namespace ll
