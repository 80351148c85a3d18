/*
 * Keeps the table of the controllers that the scenes play, with the file each should come from,
 * and reports a gap between that table and the loaded library. requireSceneAnimators() checks the
 * whole table at once, while sceneAnimator() fetches a single controller. Both report a missing
 * one through missing(), so the author reads the same message either way.
 */
#include "content/scene_animators.h"

#include <filesystem>
#include <stdexcept>

#include "engine/anim/animator_controller.h"

namespace ll::content {

// Built on the first call and shared by later ones. The order matters only for which missing
// controller is reported first.
const std::vector<SceneAnimator>& sceneAnimators() {
  static const std::vector<SceneAnimator> animators = {
      {"CardGlow", "card_glow.anim"},
      {"HandOverCoin", "handover_coin.anim"},
      {"HandOverHand", "handover_hand.anim"},
      {"HandOverPerson", "handover_person.anim"},
      {"Level1Distributor", "level1_distributor.anim"},
      {"Level1Recorder", "level1_recorder.anim"},
      {"Level1SecondValidator", "level1_second_validator.anim"},
      {"Level1Stage", "level1_stage.anim"},
      {"Level2Distributor", "level2_distributor.anim"},
      {"Level2Recorder", "level2_recorder.anim"},
      {"Level2SecondValidator", "level2_second_validator.anim"},
      {"Level2Stage", "level2_stage.anim"},
      {"Level3Distributor", "level3_distributor.anim"},
      {"Level3Level", "level3_level.anim"},
      {"Level3Recorder", "level3_recorder.anim"},
      {"Level3SecondRecorder", "level3_second_recorder.anim"},
      {"Level3Validator", "level3_validator.anim"},
      {"UsingCards", "using_cards.anim"},
  };
  return animators;
}

namespace {

// Tells a file that is absent from one that is there but lacks the controller, since the author
// mends them differently. Passing an error_code keeps exists() from throwing its own exception: a
// path that cannot be checked is reported as missing.
[[noreturn]] void missing(const SceneAnimator& animator, const std::string& folder) {
  const std::string file = folder + "/" + animator.file;
  std::error_code ignored;
  const std::string reason =
      std::filesystem::exists(file, ignored)
          ? std::string("does not define controller '") + animator.controller + "', which the scene plays"
          : std::string("is missing: the scene plays controller '") + animator.controller + "', read from this file";
  throw AnimatorFileError(file, 0, reason);
}

}  // namespace

// Looks up controllers by name only. One defined in a different file of the folder also passes;
// the file name in the table serves the error message.
void requireSceneAnimators(const AnimatorLibrary& library, const std::string& folder) {
  for (const SceneAnimator& animator : sceneAnimators()) {
    if (!library.find(animator.controller)) missing(animator, folder);
  }
}

std::shared_ptr<const AnimatorController> sceneAnimator(const AnimatorLibrary& library, const std::string& folder,
                                                        std::string_view name) {
  for (const SceneAnimator& animator : sceneAnimators()) {
    if (name != animator.controller) continue;
    if (auto found = library.share(name)) return found;
    missing(animator, folder);
  }
  // A name outside the table is a mistake in the program, not in the content, hence the different
  // exception type. It is thrown even if the library has such a controller, because
  // requireSceneAnimators() could not have checked it.
  throw std::logic_error("the scene plays controller '" + std::string(name) +
                         "', which is not in content/scene_animators.cpp: add it there with its file");
}

}  // namespace ll::content
