// The explanations of the main scene: the card dialog (its home stays by the card found last and
// faces the camera), the registry page dialog, the ghost card and the language panel.

#include "cardinfo/card_info_dialog.h"
#include "cardinfo/reg_info_dialog.h"
#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "trails/trail_local.h"
#include "shell/localization.h"
#include "tracking/anchor_card.h"
#include "tracking/anchor_to_target.h"
#include "tracking/look_at_cam.h"
#include "tracking/look_at_camera.h"

namespace ll::content {

namespace {

// What dialogNodes hands back to the two dialog builders. These are plain references to nodes and
// components already in the scene, meant to be wired into a dialog component straight away and not
// kept.
struct DialogNodes {
  SceneObject& dialog;
  SceneObject& background;
  TextLabel& text;
  TextLabel& text2;
  TrailLocal& trail;
};

// A dialog under `home`: its background (the picture `art`, invisible until it grows) with a close
// button, two text labels, and a trail drawn under the same parent as the dialog it follows.
DialogNodes dialogNodes(Application& app, SceneObject& home, const char* name, const char* art) {
  SceneObject& dialog = node(app, home, name);
  dialog.setUiRect(true);
  // In units of the home, which both builders scale by 0.1: 0.4 here comes to 0.04 outside the
  // home.
  dialog.setLocalPosition({0, 0.4f, 0});
  SceneObject& background = picture(app, dialog, "Background", art);
  // The button and both texts sit on or inside this node, so they share its zero scale and appear
  // or vanish with the panel, without a switch of their own.
  background.setLocalScale({0, 0, 0});
  // Left unbound here: its target is the dialog component, which the builder adds only after this
  // function returns.
  background.addComponent<Button>();
  SceneObject& text = node(app, background, "Text");
  SceneObject& text2 = node(app, background, "Text2");
  // A sibling of the dialog and not its child, since a child would be carried along by the very
  // node it follows. The name is derived, so "Card Info Dialog" gets "Card Info Dialog Trail" and
  // the two dialogs' trails stay distinct.
  SceneObject& trailNode = node(app, home, std::string(name) + " Trail");
  auto& line = trailNode.addComponent<LineRenderer>();
  auto& trail = trailNode.addComponent<TrailLocal>();
  trail.myLine = line;
  trail.FollowedObj = dialog;
  return {dialog, background, text.addComponent<TextLabel>(), text2.addComponent<TextLabel>(), trail};
}

// Two nested nodes share the work: the outer one is placed by the card it follows, the inner one
// carries the scale and the turning, so that the follower's offset is not shrunk along with the
// panel.
CardInfoDialog& buildCardDialog(Application& app, const std::vector<Ref<SmoothAR>>& cards) {
  // The home follows the card found last, a little above it, and turns to face the camera.
  SceneObject& anchor = app.createObject("Card Dialog Anchor");
  auto& anchorToCard = anchor.addComponent<AnchorToTarget>();
  anchorToCard.targets = cards;
  anchorToCard.offsetPos = {0, 0.06f, -0.02f};
  SceneObject& home = node(app, anchor, "Card Dialog Home");
  home.setLocalScale({0.1f, 0.1f, 0.1f});
  home.addComponent<LookAtCam>();

  DialogNodes nodes = dialogNodes(app, home, "Card Info Dialog", "dialog_panel");
  auto& dialog = nodes.dialog.addComponent<CardInfoDialog>();
  dialog.bgForScale = nodes.background;
  dialog.trail = nodes.trail;
  dialog.txtInfo = nodes.text;
  dialog.txtInfo2 = nodes.text2;
  // These are text keys, in the dotted form label() takes, and not the words shown. Each repeats
  // its field's name after "Card.", as createCoin does in "Card.CreateCoin".
  dialog.spender = "Card.Spender";
  dialog.createCoin = "Card.CreateCoin";
  dialog.spenderSignature = "Card.SpenderSignature";
  dialog.receiver = "Card.Receiver";
  dialog.coins = "Card.Coins";
  dialog.usingHistory = "Card.UsingHistory";
  dialog.usingTransaction = "Card.UsingTransaction";
  dialog.usingContract = "Card.UsingContract";
  dialog.transactionNumber = "Card.TransactionNumber";
  dialog.contractNumber = "Card.ContractNumber";
  dialog.transactionWithContractNumber = "Card.TransactionWithContractNumber";
  dialog.quillmarkOwner = "Card.QuillmarkOwner";
  dialog.ownerSignature = "Card.OwnerSignature";
  dialog.contractTerms = "Card.ContractTerms";
  dialog.controlNumber = "Card.ControlNumber";
  // The whole background serves as the close button. The operation is given as a string, so
  // renaming it in the dialog calls for the same change here, which the compiler will not point
  // out.
  bindButton(nodes.background, dialog, "Close");
  return dialog;
}

// Unlike the card dialog, this one has no anchor: its home is placed once and afterwards only
// turns. LookAtCamera is told its target explicitly, which is why the camera is passed in.
void buildPageDialog(Application& app, Camera& camera) {
  // The page dialog's home stands between the pages and turns towards the camera every frame.
  SceneObject& home = app.createObject("Page Dialog Home");
  home.setPosition({0, 0, 0.3f});
  home.setLocalScale({0.1f, 0.1f, 0.1f});
  auto& look = home.addComponent<LookAtCamera>();
  look._target = camera.objectRef();
  look._inLateFrame = true;

  DialogNodes nodes = dialogNodes(app, home, "Reg Info Dialog", "page_dialog_panel");
  auto& dialog = nodes.dialog.addComponent<RegInfoDialog>();
  dialog.bgForScale = nodes.background;
  dialog.trail = nodes.trail;
  dialog.txtInfo = nodes.text;
  dialog.txtInfo2 = nodes.text2;
  dialog.pageNumPrevPage = "Page.PageNumPrevPage";
  dialog.controlSumPrevPage = "Page.ControlSumPrevPage";
  dialog.tableNumber = "Page.TableNumber";
  dialog.controlSumThisPage = "Page.ControlSumThisPage";
  dialog.transactionNumber = "Page.TransactionNumber";
  // The key does not follow the field's name here, nor for spenderContract, which takes
  // "Page.ContractSpender"; look the key up rather than deriving it from the field.
  dialog.spenderReceiper = "Page.SpenderReceiver";
  dialog.inputsUsed = "Page.InputsUsed";
  dialog.coinsTransferred = "Page.CoinsTransferred";
  dialog.controlNumber = "Page.ControlNumber";
  dialog.contractNumber = "Page.ContractNumber";
  dialog.spenderContract = "Page.ContractSpender";
  dialog.contractClause = "Page.ContractClause";
  dialog.controlNumberContract = "Page.ControlNumberContract";
  bindButton(nodes.background, dialog, "Close");
}

// The toggle and the two buttons get no operation in this function; they are handed to
// Localization as components, together with the images and the label it works on.
void buildLanguagePanel(Application& app) {
  SceneObject& canvas = app.createObject("Language Panel");
  canvas.setUiRect(true);
  SceneObject& blackout = picture(app, canvas, "Blackout", "blackout");
  // Black with zero alpha: the picture is present but unseen, and raising the alpha alone darkens
  // the view.
  blackout.getComponent<Image>()->color = {0, 0, 0, 0};
  SceneObject& background = picture(app, canvas, "Background", "language_panel");
  SceneObject& open = picture(app, canvas, "OpenButton", "language_button");
  open.addComponent<Button>();
  SceneObject& icon = picture(app, open, "Icon", "language_icon");
  SceneObject& toggle = node(app, canvas, "LanguageToggle");
  toggle.setUiRect(true);
  toggle.addComponent<Toggle>();
  SceneObject& text = label(app, canvas, "LanguageLabel", "Language.Label");
  SceneObject& close = picture(app, canvas, "CloseButton", "close_button");
  close.addComponent<Button>();

  // Added last, once the parts it refers to exist. The lookups below count on picture() giving its
  // node an Image and label() giving a TextLabel; the Toggle and Buttons were added by hand above.
  auto& panel = canvas.addComponent<Localization>();
  panel.langToggle = *toggle.getComponent<Toggle>();
  panel.langTxt = *text.getComponent<TextLabel>();
  panel.imageForScale = *background.getComponent<Image>();
  panel.icon = *icon.getComponent<Image>();
  panel.openBtn = *open.getComponent<Button>();
  panel.closeBtn = *close.getComponent<Button>();
  panel.blackout = *blackout.getComponent<Image>();
}

}  // namespace

// The card dialog is returned because other builders attach to it: buildCardExtras takes one in
// its context, so this has to run first.
Ref<CardInfoDialog> buildExplanations(Application& app, const std::vector<Ref<SmoothAR>>& cards) {
  app.createObject("Ghost Card").addComponent<AnchorCard>();
  CardInfoDialog& dialog = buildCardDialog(app, cards);
  Camera* camera = nullptr;
  // The walk visits every component and cannot stop early, so the test on `camera` keeps the first
  // one found: with two cameras, the second is ignored.
  app.forEachComponent([&](Component& c) {
    if (!camera) camera = dynamic_cast<Camera*>(&c);
  });
  buildPageDialog(app, *camera);
  buildLanguagePanel(app);
  return dialog;
}

}  // namespace ll::content
