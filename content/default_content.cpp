/*
 * Reads the content folder into a ContentFiles and sets up an Application from it.
 * loadContentFiles() does the reading and checking, while installContent() itself opens no file
 * and leaves the loaded sheet as it was, so one loaded set can serve several starts. The scenes
 * are handed over as functions that build them, not as finished scenes.
 */
#include "content/default_content.h"

#include <memory>
#include <string>

#include "content/deck_file.h"
#include "content/scene_animators.h"
#include "content/scenes/scenes.h"
#include "engine/anim/state_animator.h"
#include "engine/localization/localized_label.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/active_switch.h"
#include "engine/ui/sprite.h"
#include "cardinfo/card_click_handler.h"
#include "cardinfo/card_info_dialog.h"
#include "cardinfo/move_contrent.h"
#include "cardinfo/using_scaler.h"
#include "cardinfo/owner_info_dialog.h"
#include "cardinfo/reg_info_dialog.h"
#include "cardinfo/registry_click_handler.h"
#include "engine/render/camera.h"
#include "levels/give_coin_anim.h"
#include "levels/give_coin_anim_controller.h"
#include "levels/level1_controller.h"
#include "levels/level2_controller.h"
#include "levels/level3_controller.h"
#include "levels/level3_rec_c_card.h"
#include "shell/localization.h"
#include "tracking/anchor_card.h"
#include "tracking/anchor_to_target.h"
#include "tracking/look_at_cam.h"
#include "tracking/look_at_camera.h"
#include "trails/trail_local.h"
#include "trails/trail_local_owners.h"
#include "trails/trail_test.h"
#include "tracking/find_marker_controller.h"
#include "tracking/level3_ar_requirement.h"
#include "tracking/qr_levels_switcher.h"
#include "tracking/qr_tracker_levels.h"
#include "tracking/smooth_ar_level.h"
#include "engine/app/application.h"
#include "engine/localization/localization_table.h"
#include "engine/tracking/tracked_target.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "shell/application_quit.h"
#include "shell/frame_rate_setter.h"
#include "shell/loading.h"
#include "shell/never_sleep.h"
#include "tracking/cards_dictionary.h"
#include "tracking/cards_tracker.h"
#include "tracking/regs_tracker.h"
#include "tracking/smooth_ar.h"
#include "tracking/tracking_setup.h"

namespace ll::content {

// Nothing is caught here: the first file that fails ends the load, and no partly filled
// ContentFiles gets out. The deck is read first, then the sheet, then the animators, so with
// several bad files the error names the earliest in that order.
ContentFiles loadContentFiles(const std::string& dir) {
  ContentFiles files;
  files.dir = dir;
  files.deck = readDeck(dir + "/deck.csv");
  files.sheet = std::make_shared<LocalizationTable>(
      LocalizationTable::load(dir + "/localization.csv", {"English", "Russian"}));
  files.animators = std::make_shared<const AnimatorLibrary>(AnimatorLibrary::loadFolder(dir + "/animators"));
  // Checked while loading, so a controller that the scenes play but the folder lacks stops the
  // start here, not later when sceneAnimator() asks for it.
  requireSceneAnimators(*files.animators, dir + "/animators");
  files.inputFiles = {dir + "/deck.csv", dir + "/localization.csv"};
  // The animator files come from a folder, so their names are taken from the library; a new one
  // joins the list without a change here.
  for (std::string& file : files.animators->files()) files.inputFiles.push_back(std::move(file));
  return files;
}

void installContent(Application& app, const ContentFiles& files) {
  registerComponentTypes(app.types());
  // Each start gets its own table: in English, with no listener of an earlier start.
  auto table = std::make_shared<LocalizationTable>(*files.sheet);
  // A key the sheet lacks shows as the key itself; the log says so, once for each key.
  table->missingKey.subscribe([&log = app.log()](const std::string& key) {
    // The second argument is the text by which repeats are recognised. Its prefix differs from the
    // one for empty texts, so the two kinds of message never silence each other.
    log.writeOnce(LogLevel::Warning, "missing localization key: " + key, "missing localization key '" + key + "'");
  });
  // An empty cell would show a blank dialog: said once for each key and language.
  table->emptyText.subscribe([&log = app.log()](const std::string& key, const std::string& language) {
    log.writeOnce(LogLevel::Warning, "empty localization text: " + language + "/" + key,
                  "empty " + language + " text for localization key '" + key + "'");
  });
  // The pointer is moved away, so listeners have to be attached before this line.
  app.setLocalization(std::move(table));
  // The order must match kLoadingScene = 0 and kMainScene = 1 in the header. The main scene's
  // function captures its own copy of files, so it still works after the caller's ContentFiles is
  // gone; the deck's cards, the sheet and the animators are shared through pointers, not
  // duplicated.
  app.setScenes({
      {"Loading", [](Application& a) { buildLoadingScene(a); }},
      {"Main", [files](Application& a) { buildMainScene(a, files); }},
  });
}

// A new component class that a scene uses needs a line here as well. installContent() calls this
// before it hands over the scenes, so the types are registered by the time a scene is built.
void registerComponentTypes(ComponentTypes& types) {
  types.add<TrackedTarget>();
  types.add<Button>();
  types.add<Toggle>();
  types.add<Image>();
  types.add<TextLabel>();
  types.add<Loading>();
  types.add<FrameRateSetter>();
  types.add<NeverSleep>();
  types.add<ApplicationQuit>();
  types.add<TrackingSetup>();
  types.add<SmoothAR>();
  types.add<CardsTracker>();
  types.add<RegsTracker>();
  types.add<CardsDictionary>();
  types.add<StateAnimator>();
  types.add<ActiveSwitch>();
  types.add<Sprite>();
  types.add<LocalizedLabel>();
  types.add<LineRenderer>();
  types.add<SmoothARLevel>();
  types.add<FindMarkerController>();
  types.add<QRTrackerLevels>();
  types.add<QRLevelsSwitcher>();
  types.add<Level3ARRequirement>();
  types.add<Level1Controller>();
  types.add<TrailLocal>();
  types.add<TrailLocalOwners>();
  types.add<TrailTest>();
  types.add<Camera>();
  types.add<AnchorCard>();
  types.add<AnchorToTarget>();
  types.add<LookAtCam>();
  types.add<LookAtCamera>();
  types.add<CardClickHandler>();
  types.add<RegistryClickHandler>();
  types.add<CardInfoDialog>();
  types.add<RegInfoDialog>();
  types.add<Localization>();
  // owner dialogs and levels 2, 3 register here
  types.add<OwnerInfoDialog>();
  types.add<Level2Controller>();
  types.add<Level3Controller>();
  types.add<Level3RecCCard>();
  // used cards, moved texts and coin hand-overs register here
  types.add<UsingScaler>();
  types.add<MoveContrent>();
  types.add<GiveCoinAnim>();
  types.add<GiveCoinAnimController>();
}

}  // namespace ll::content
