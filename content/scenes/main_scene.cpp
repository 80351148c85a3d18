#include "cardinfo/card_click_handler.h"
#include "cardinfo/registry_click_handler.h"
#include "content/scene_animators.h"
#include "content/card_layout.h"
#include "content/kit_items.h"
#include "content/scenes/node_builder.h"
#include "engine/anim/state_animator.h"
#include "engine/render/camera.h"
#include "content/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/tracking/tracked_target.h"
#include "engine/ui/image.h"
#include "shell/application_quit.h"
#include "shell/frame_rate_setter.h"
#include "shell/never_sleep.h"
#include "tracking/cards_dictionary.h"
#include "tracking/find_marker_controller.h"
#include "tracking/level3_ar_requirement.h"
#include "tracking/qr_tracker_levels.h"
#include "tracking/smooth_ar_level.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"
#include "tracking/smooth_ar.h"
#include "tracking/tracking_setup.h"

namespace ll::content {

namespace {

// The tappable areas of a card or page, laid out as printed. Each area's button raises its
// handler's event with the area's own node.
template <class Handler>
void addAreas(Application& app, SceneObject& ui, const ItemLayout& layout) {
  SceneObject& areas = node(app, ui, "Areas");
  for (const AreaRect& rect : layout.areas) {
    SceneObject& area = node(app, areas, rect.tag);
    area.setTag(rect.tag);
    area.setUiRect(true);
    area.setLocalPosition(areaCentre(layout, rect));
    auto& handler = area.addComponent<Handler>();
    bindButton(area, handler, "BtnClick", Value(Ref<SceneObject>(area)));
  }
}

// The printed item as the kit knows it ("T-01 Target", shown and hidden by the kit while its
// flag is on), and the follower named after the item, whose child "Content" is the overlay:
// its first child "UI" (the face and the tappable areas) and a glow that the ghost copy stills.
SmoothAR& addTrackedItem(Application& app, const KitItem& item, const ContentFiles& files) {
  SceneObject& target = app.createObject(item.name + " Target");
  target.setPosition(item.tablePosition);
  auto& tracked = target.addComponent<TrackedTarget>(item.name);

  SceneObject& followerObject = app.createObject(item.name);
  SceneObject& content = app.createObject("Content", &followerObject);
  content.setPosition(item.tablePosition);
  SceneObject& ui = node(app, content, "UI");
  picture(app, ui, "Face", item.name);
  const ItemLayout& layout = layoutFor(item);
  if (isCard(item)) {
    addAreas<CardClickHandler>(app, ui, layout);
  } else {
    addAreas<RegistryClickHandler>(app, ui, layout);
  }
  SceneObject& glow = picture(app, content, "Glow", "card_glow");
  glow.addComponent<StateAnimator>().controller = sceneAnimator(*files.animators, files.dir + "/animators", "CardGlow");

  auto& follower = followerObject.addComponent<SmoothAR>();
  follower.arTarget = tracked;
  follower.arContent = content;
  return follower;
}

// A level board: the kit's target, the follower named after the board with its content, and
// the QR switch that shows the content once the board's code is read.
SmoothARLevel& addLevelBoard(Application& app, const KitItem& item, const ContentFiles& files, int level) {
  SceneObject& target = app.createObject(item.name + " Target");
  target.setPosition(item.tablePosition);
  auto& tracked = target.addComponent<TrackedTarget>(item.name);

  SceneObject& followerObject = app.createObject(item.name);
  SceneObject& content = app.createObject("Content", &followerObject);
  content.setPosition(item.tablePosition);
  // Inactive until the board's QR code first shows it: the level starts at that first showing.
  content.setActive(false);
  LevelFades fades;
  switch (level) {
    case 1: buildLevel1(app, content, files, fades); break;
    case 2: buildLevel2(app, content, files, fades); break;
    default: buildLevel3(app, content, files, fades); break;
  }

  auto& follower = followerObject.addComponent<SmoothARLevel>();
  follower.arTarget = tracked;
  follower.arContent = content;
  follower.speedPos = 10;
  follower.speedRot = 5;
  follower.images = fades.images;
  follower.textes = fades.texts;
  follower.currentLevel = level;

  auto& qrSwitch = followerObject.addComponent<QRTrackerLevels>();
  qrSwitch.qrText = item.qrText;
  qrSwitch.content = follower;
  return follower;
}

}  // namespace

void buildMainScene(Application& app, const ContentFiles& files) {
  // The kit starts first, so every component created after it finds the cameras listed. The camera
  // stands at the origin looking along +Z; tracked poses are relative to it.
  SceneObject& session = app.createObject("AR Session");
  session.addComponent<TrackingSetup>();
  session.addComponent<Camera>();

  SceneObject& settings = app.createObject("Device Settings");
  settings.addComponent<FrameRateSetter>();
  settings.addComponent<NeverSleep>();
  settings.addComponent<ApplicationQuit>();

  SceneObject& trackers = app.createObject("Trackers");
  auto& dictionary = trackers.addComponent<CardsDictionary>();
  dictionary.cards = files.deck;
  auto& cardsTracker = trackers.addComponent<CardsTracker>();
  cardsTracker.cardsDictionary = dictionary;
  auto& regsTracker = trackers.addComponent<RegsTracker>();

  // The controller must not sit on the hint it hides, or it would switch itself off.
  SceneObject& hint = app.createObject("Find Marker Hint");
  hint.setUiRect(true);
  hint.addComponent<Image>().picture = "find_marker_hint";
  auto& marker = app.createObject("Marker Hints").addComponent<FindMarkerController>();
  marker.ui = hint;

  std::vector<SmoothARLevel*> boards;
  for (const KitItem& item : kitItems()) {
    if (isCard(item)) {
      auto& follower = addTrackedItem(app, item, files);
      cardsTracker.targets.emplace_back(follower);
      marker.targets.emplace_back(follower);
    } else if (item.kind == ItemKind::RegistryPage) {
      auto& follower = addTrackedItem(app, item, files);
      regsTracker.targets.emplace_back(follower);
      marker.targets.emplace_back(follower);
    } else if (item.kind == ItemKind::LevelBoard) {
      auto& board = addLevelBoard(app, item, files, static_cast<int>(boards.size()) + 1);
      marker.targetsL.emplace_back(board);
      boards.push_back(&board);
    }
  }

  Ref<CardInfoDialog> cardDialog = buildExplanations(app, cardsTracker.targets);
  buildCardExtras(app, files, {cardsTracker.targets, cardDialog});

  // Level 3 asks for a second printed item; once it is found, Level 3's requirement object shows.
  const KitItem& requirementItem = *findKitItem("Level-3-Req");
  SceneObject& requirementTarget = app.createObject(requirementItem.name + " Target");
  requirementTarget.setPosition(requirementItem.tablePosition);
  // Not on the target's object: the kit keeps that hidden until the item is found, and a component
  // there would never start listening.
  auto& requirement = app.createObject("Level 3 Requirement").addComponent<Level3ARRequirement>();
  requirement.arTarget = requirementTarget.addComponent<TrackedTarget>(requirementItem.name);
  SceneObject& level3Content = *boards.at(2)->arContent;
  SceneObject& met = app.createObject("RequirementMet", &level3Content);
  met.setActive(false);
  requirement.level3 = met;
  boards.at(2)->level3Req = requirement;
}

}  // namespace ll::content
