// The used-card pictures over the boxes of the card in view, the field texts that fly into the
// columns of the registry page in view, and the coin hand-overs beside the cards that teach a
// transfer.
//
// Each of these is one set of nodes that moves into the content of the item found last, so that
// it follows that item, shows and hides with it, and a session finds it there. In a card's content
// a set goes inside the card's UI (its first child, which the ghost copy hides) or after the
// card's glow (the first animator, which the ghost copy stills).

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "cardinfo/card_click_handler.h"
#include "cardinfo/card_info_dialog.h"
#include "cardinfo/move_contrent.h"
#include "cardinfo/using_scaler.h"
#include "content/card_layout.h"
#include "content/kit_items.h"
#include "content/scene_animators.h"
#include "content/scenes/node_builder.h"
#include "content/scenes/scenes.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_animator.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/active_switch.h"
#include "levels/give_coin_anim.h"
#include "levels/give_coin_anim_controller.h"
#include "trails/trail_local.h"
#include "tracking/cards_dictionary.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"
#include "tracking/smooth_ar.h"

namespace ll::content {

namespace {

// Where the QR code is printed on a transaction card (millimetres, as the card layout).
const AreaRect kQrCodeCorner{"QrCode", 4, 76, 12, 12};
constexpr float kInFrontOfCard = -0.0005f;  // metres towards the camera

// The mover's boxes and flights are in units of a quarter millimetre of the page.
constexpr float kBoxUnit = 0.00025f;
constexpr float kPageRowHeight = 10;  // millimetres
// The hand-overs are in centimetres, beside the card's lower edge.
constexpr float kHandOverUnit = 0.01f;
constexpr Vec3 kBelowCard{0, -0.06f, kInFrontOfCard};

const AreaRect* findRect(const ItemLayout& layout, std::string_view tag) {
  for (const AreaRect& rect : layout.areas) {
    if (rect.tag == tag) return &rect;
  }
  return nullptr;
}

const KitItem& itemOf(const SmoothAR& follower) {
  const KitItem* item = findKitItem(follower.object().name());
  if (!item) throw std::logic_error("'" + follower.object().name() + "' is not an item of the kit");
  return *item;
}

bool hasUsedCardBoxes(const KitItem& item) {
  return std::all_of(std::begin(kUsedCardBoxes), std::end(kUsedCardBoxes),
                     [&](const char* box) { return findRect(layoutFor(item), box) != nullptr; });
}

// A transfer from a spender to receivers: every transaction card but the one that creates coins.
bool teachesTransfer(const KitItem& item) {
  return item.kind == ItemKind::TransactionCard && findRect(layoutFor(item), "SpenderName") != nullptr;
}

void placeUnder(SceneObject& set, SceneObject& parent, Vec3 localPosition, float scale = 1) {
  set.setParent(&parent, false);
  set.setLocalPosition(localPosition);
  set.setLocalRotation(Quat::identity());
  set.setLocalScale({scale, scale, scale});
}

SceneObject& uiOf(const SmoothAR& card) {
  SceneObject* ui = card.ARContent()->find("UI");
  if (!ui) throw std::logic_error("the content of '" + card.object().name() + "' has no UI");
  return *ui;
}

std::shared_ptr<const AnimatorController> controller(const ContentFiles& files, std::string_view name) {
  return sceneAnimator(*files.animators, files.dir + "/animators", name);
}

// --- Used-card pictures --------------------------------------------------------------------------

struct UsedCardNodes {
  SceneObject& set;
  std::vector<Ref<Button>> pictures;
  SceneObject& clickLock;
  SceneObject& message;
  Image& arrow;
  Button& qrCodeButton;
};

// The set that lies over a card: an invisible picture over each used-card box, its tap area a
// child tagged as the box (the picture's button raises the area's tap, so the dialog's and the
// scaler's switching of these buttons holds taps back), the blocker, and the QR code message with
// its button. Built inactive, away from every card.
UsedCardNodes usedCardNodes(Application& app, Color transparent) {
  SceneObject& set = app.createObject("Used Cards");
  set.setUiRect(true);
  set.setActive(false);

  std::vector<Ref<Button>> pictures;
  for (const char* box : kUsedCardBoxes) {
    SceneObject& card = picture(app, set, box, "");
    Image& image = *card.getComponent<Image>();
    image.color = transparent;
    SceneObject& area = node(app, card, "Area");
    area.setTag(box);
    area.setUiRect(true);
    auto& handler = area.addComponent<CardClickHandler>();
    Button& button = bindButton(card, handler, "BtnClick", Value(Ref<SceneObject>(area)));
    button.image = image;
    pictures.emplace_back(button);
  }

  SceneObject& clickLock = picture(app, set, "ClickLock", "click_lock", false);
  clickLock.getComponent<Image>()->color = {0, 0, 0, 0.35f};

  SceneObject& message = picture(app, set, "QrCodeMessage", "qr_message_panel");
  message.setLocalPosition({0, 0.01f, kInFrontOfCard});
  message.setLocalScale({0, 0, 0});
  label(app, message, "Text", "Using.ScanQrMessage");
  // The arrow points from the message down to the printed QR code.
  SceneObject& arrow = picture(app, message, "Arrow", "qr_arrow");
  arrow.setLocalEulerAngles({0, 0, -135});
  Image& arrowImage = *arrow.getComponent<Image>();
  arrowImage.fillAmount = 0;

  SceneObject& qrButton = picture(app, set, "QrCodeButton", "qr_code_button");
  Button& qrCodeButton = qrButton.addComponent<Button>();
  qrCodeButton.image = *qrButton.getComponent<Image>();
  return {set, std::move(pictures), clickLock, message, arrowImage, qrCodeButton};
}

// Over the boxes of `card`: behind the card's face in drawing order but before its areas, so that
// a tap on a box reaches the picture and not the card's own area under it.
void laySetOnCard(UsedCardNodes& nodes, const SmoothAR& card) {
  const ItemLayout& layout = layoutFor(itemOf(card));
  placeUnder(nodes.set, uiOf(card), {0, 0, kInFrontOfCard});
  nodes.set.setSiblingIndex(1);
  for (std::size_t i = 0; i < nodes.pictures.size(); ++i) {
    nodes.pictures[i]->object().setLocalPosition(areaCentre(layout, *findRect(layout, kUsedCardBoxes[i])));
  }
  nodes.qrCodeButton.object().setLocalPosition(areaCentre(layout, kQrCodeCorner));
  nodes.set.setActive(true);
}

void buildUsedCards(Application& app, const ContentFiles& files, CardInfoDialog& dialog) {
  std::vector<CardsDictionary*> dictionaries = app.findComponents<CardsDictionary>();
  if (dictionaries.empty()) throw std::logic_error("the used-card pictures need the scene's CardsDictionary");

  // The scaler stays on screen with its animator: "Found" shows a badge for a moment.
  SceneObject& screen = app.createObject("Used Cards Scaler");
  screen.setUiRect(true);
  auto& anim = screen.addComponent<StateAnimator>();
  anim.controller = controller(files, "UsingCards");
  screen.addComponent<ActiveSwitch>();
  picture(app, screen, "FoundBadge", "qr_found_badge", false);

  auto& scaler = screen.addComponent<UsingScaler>();
  UsedCardNodes nodes = usedCardNodes(app, scaler.transparent);
  scaler.anim = anim;
  scaler.usingCards = nodes.pictures;
  scaler.qrCodeInfoBtn = nodes.qrCodeButton;
  scaler.cardInfoDialog = dialog;
  scaler.cardsDictionary = *dictionaries.front();
  scaler.bgForScale = nodes.message;
  scaler.clickLock = nodes.clickLock;
  scaler.arrow = nodes.arrow;
  dialog.usingCards = nodes.pictures;

  // A card found starts the scaler afresh (nothing known of its QR code yet); a card lost resets
  // it. The pictures go to the card found last if it has used-card boxes, else out of the way,
  // and wait for that card's own code.
  Ref<SceneObject> screenRef(screen);
  Ref<UsingScaler> scalerRef(scaler);
  CardsTracker::CardFound(app).subscribe(&nodes.set, [nodes, screenRef, scalerRef](Ref<SmoothAR> card) mutable {
    scalerRef->cardCode = itemOf(*card).qrText;
    if (hasUsedCardBoxes(itemOf(*card))) {
      laySetOnCard(nodes, *card);
    } else {
      nodes.set.setParent(nullptr);
      nodes.set.setActive(false);
    }
    screenRef->setActive(false);
    screenRef->setActive(true);
  });
  CardsTracker::CardLost(app).subscribe(&screen, [screenRef](Ref<SmoothAR>) { screenRef->setActive(false); });
}

// --- Flying field texts ----------------------------------------------------------------------------

// Where each flown text lands: a row of a column of the registry page.
struct Destination {
  Ref<SceneObject> MoveContrent::*box;
  const char* name;
  const char* column;  // the page area's tag
  int row;
};

constexpr Destination kDestinations[] = {
    {&MoveContrent::transactionNum, "TransactionNumBox", "TransactionNum", 0},
    {&MoveContrent::spender, "SpenderBox", "SpenderReceiver", 0},
    {&MoveContrent::receiver, "ReceiverBox", "SpenderReceiver", 1},
    {&MoveContrent::inpuns, "InputsBox", "InputsUsed", 0},
    {&MoveContrent::coinsReceiver1, "Coins1Box", "CoinsTransferred", 0},
    {&MoveContrent::coinsReceiver2, "Coins2Box", "CoinsTransferred", 1},
    {&MoveContrent::controlNum, "ControlNumBox", "ControlNum", 0},
    {&MoveContrent::contractNumber, "ContractNumberBox", "ContractNum", 0},
    {&MoveContrent::contractQuillmarkOwner, "ContractOwnerBox", "ContractSpender", 0},
    {&MoveContrent::contractSpender, "ContractSpenderBox", "ContractClause", 0},
    {&MoveContrent::contractReceiver, "ContractReceiverBox", "ContractClause", 1},
    {&MoveContrent::contractControlNumber, "ContractControlNumberBox", "ContractControlNum", 0},
};

const ItemLayout& pageLayout() {
  for (const KitItem& item : kitItems()) {
    if (item.kind == ItemKind::RegistryPage) return layoutFor(item);  // every page is laid out alike
  }
  throw std::logic_error("the kit has no registry page for the flying texts to land on");
}

SceneObject& textNode(Application& app, SceneObject& parent, std::string name) {
  SceneObject& text = node(app, parent, std::move(name), false);
  text.setUiRect(true);
  text.addComponent<TextLabel>();
  return text;
}

// The mover lives on the page in view: with no page in view it is inactive and moves nothing,
// and the page's loss puts its texts away.
void buildMovedTexts(Application& app) {
  SceneObject& holder = app.createObject("Moved Texts");
  holder.setUiRect(true);
  holder.setActive(false);
  auto& mover = holder.addComponent<MoveContrent>();

  const ItemLayout& layout = pageLayout();
  for (const Destination& destination : kDestinations) {
    const AreaRect* column = findRect(layout, destination.column);
    if (!column) throw std::logic_error(std::string("the registry page has no column ") + destination.column);
    const float top = column->y + kPageRowHeight * static_cast<float>(destination.row);
    const AreaRect row{destination.column, column->x, top, column->width, kPageRowHeight};
    SceneObject& box = node(app, holder, destination.name);
    box.setUiRect(true);
    box.setLocalPosition(areaCentre(layout, row) / kBoxUnit);
    mover.*destination.box = box;
  }

  SceneObject& text1 = textNode(app, holder, "MovedText1");
  SceneObject& text2 = textNode(app, holder, "MovedText2");
  SceneObject& trailNode = node(app, holder, "MovedTextTrail");
  auto& line = trailNode.addComponent<LineRenderer>();
  auto& trail = trailNode.addComponent<TrailLocal>();
  trail.myLine = line;
  trail.FollowedObj = text1;
  mover.movedText1 = *text1.getComponent<TextLabel>();
  mover.movedText2 = *text2.getComponent<TextLabel>();
  mover.trail = trail;

  Ref<SceneObject> holderRef(holder);
  RegsTracker::RegFound(app).subscribe(&holder, [holderRef](Ref<SmoothAR> page) {
    placeUnder(*holderRef, *page->ARContent(), {0, 0, kInFrontOfCard}, kBoxUnit);
    holderRef->setActive(true);
  });
}

// --- Coin hand-overs -------------------------------------------------------------------------------

// Moves `set` beside every card found for which `accepts` holds, after the card's glow.
template <class Accepts>
void followCards(SceneObject& set, Accepts accepts) {
  Ref<SceneObject> setRef(set);
  CardsTracker::CardFound(set.app()).subscribe(&set, [setRef, accepts](Ref<SmoothAR> card) {
    if (!accepts(itemOf(*card))) return;
    placeUnder(*setRef, *card->ARContent(), kBelowCard, kHandOverUnit);
    setRef->setActive(true);
  });
}

SceneObject& animated(Application& app, SceneObject& parent, std::string name, std::string art,
                      std::shared_ptr<const AnimatorController> controller, Vec3 place) {
  SceneObject& o = picture(app, parent, std::move(name), std::move(art), false);
  o.setLocalPosition(place);
  o.addComponent<StateAnimator>().controller = std::move(controller);
  return o;
}

// A transaction card: each time it comes into view, a coin passes from the spender's hand to the
// receiver's.
void buildHandToHand(Application& app, const ContentFiles& files) {
  SceneObject& set = app.createObject("Coin Hand-over");
  set.setActive(false);
  auto hand = controller(files, "HandOverHand");
  SceneObject& left = animated(app, set, "LeftHand", "hand_giving", hand, {-2.5f, 0, 0});
  SceneObject& right = animated(app, set, "RightHand", "hand_taking", hand, {2.5f, 0, 0});
  SceneObject& leftPlace = node(app, left, "LeftCoinPlace");
  leftPlace.setLocalPosition({0.8f, 0.4f, 0});
  SceneObject& rightPlace = node(app, right, "RightCoinPlace");
  rightPlace.setLocalPosition({-0.8f, 0.4f, 0});
  SceneObject& coin = picture(app, set, "Coin", "coin", false);

  auto& handOver = set.addComponent<GiveCoinAnim>();
  handOver.coin = coin;
  handOver.lHandCoinPlace = leftPlace;
  handOver.rHandCoinPlace = rightPlace;
  handOver.lHandAnim = *left.getComponent<StateAnimator>();
  handOver.rHandAnim = *right.getComponent<StateAnimator>();
  followCards(set, teachesTransfer);
}

// A contract card: its button plays the contract's spender handing a coin to its receiver.
void buildTwoPersons(Application& app, const ContentFiles& files) {
  SceneObject& set = app.createObject("Contract Hand-over");
  set.setActive(false);
  auto person = controller(files, "HandOverPerson");
  SceneObject& giver = animated(app, set, "Giver", "person_giver", person, {-3, 0, 0});
  SceneObject& receiver = animated(app, set, "Receiver", "person_receiver", person, {3, 0, 0});
  SceneObject& giverArm = node(app, giver, "GiverArm");
  giverArm.setLocalPosition({1, 0.5f, 0});
  SceneObject& receiverArm = node(app, receiver, "ReceiverArm");
  receiverArm.setLocalPosition({-1, 0.5f, 0});
  SceneObject& coin = picture(app, giverArm, "Coin", "coin");
  coin.addComponent<StateAnimator>().controller = controller(files, "HandOverCoin");

  auto& handOver = set.addComponent<GiveCoinAnimController>();
  handOver.person1Anim = *giver.getComponent<StateAnimator>();
  handOver.person1Arm = giverArm;
  handOver.person2Anim = *receiver.getComponent<StateAnimator>();
  handOver.person2Arm = receiverArm;
  handOver.coinAnim = *coin.getComponent<StateAnimator>();
  SceneObject& button = picture(app, set, "HandOverButton", "hand_over_button");
  button.setLocalPosition({0, -1.5f, 0});
  bindButton(button, handOver, "Click");
  followCards(set, [](const KitItem& item) { return item.kind == ItemKind::ContractCard; });
}

}  // namespace

void buildCardExtras(Application& app, const ContentFiles& files, const CardExtrasContext& context) {
  // Created in this order, the scaler hears a tap after the card dialog, and the mover after both.
  buildUsedCards(app, files, *context.cardDialog);
  buildMovedTexts(app);
  buildHandToHand(app, files);
  buildTwoPersons(app, files);
}

}  // namespace ll::content
