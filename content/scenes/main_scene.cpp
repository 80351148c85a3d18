#include "content/kit_items.h"
#include "content/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/tracking/tracked_target.h"
#include "engine/ui/image.h"
#include "shell/application_quit.h"
#include "shell/frame_rate_setter.h"
#include "shell/never_sleep.h"
#include "tracking/cards_dictionary.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"
#include "tracking/smooth_ar.h"
#include "tracking/tracking_setup.h"

namespace ll::content {

namespace {

// The printed item as the kit knows it ("T-01 Target", shown and hidden by the kit while its
// flag is on), and the follower named after the item, whose child "Content" is the overlay.
SmoothAR& addTrackedItem(Application& app, const KitItem& item) {
  SceneObject& target = app.createObject(item.name + " Target");
  target.setPosition(item.tablePosition);
  auto& tracked = target.addComponent<TrackedTarget>(item.name);

  SceneObject& followerObject = app.createObject(item.name);
  SceneObject& content = app.createObject("Content", &followerObject);
  content.setPosition(item.tablePosition);
  SceneObject& face = app.createObject("Face", &content);
  face.addComponent<Image>().picture = item.name;

  auto& follower = followerObject.addComponent<SmoothAR>();
  follower.arTarget = tracked;
  follower.arContent = content;
  return follower;
}

}  // namespace

void buildMainScene(Application& app, const ContentFiles& files) {
  // The kit starts first, so every component created after it finds the cameras listed.
  app.createObject("AR Session").addComponent<TrackingSetup>();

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

  for (const KitItem& item : kitItems()) {
    if (isCard(item)) {
      cardsTracker.targets.emplace_back(addTrackedItem(app, item));
    } else if (item.kind == ItemKind::RegistryPage) {
      regsTracker.targets.emplace_back(addTrackedItem(app, item));
    }
  }
}

}  // namespace ll::content
