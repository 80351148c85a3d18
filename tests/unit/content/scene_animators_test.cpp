/*
 * Holds the list of animators the scene plays against the controller files in the content folder.
 * The first test compares them in both directions; the second damages a copy of the folder and
 * expects loading to name the file at the root of it.
 */
#include "content/scene_animators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/default_content.h"
#include "engine/anim/animator_controller.h"
#include "unit/support/scratch_folder.h"

namespace ll::content {
namespace {

using ll::testing::ScratchFolder;
namespace fs = std::filesystem;

TEST(SceneAnimators, ListEveryControllerOfTheDefaultContentWithItsFile) {
  std::set<std::string> listed;
  const AnimatorLibrary library = AnimatorLibrary::loadFolder(std::string(LL_CONTENT_DIR) + "/animators");
  for (const SceneAnimator& animator : sceneAnimators()) {
    const AnimatorController* controller = library.find(animator.controller);
    // Asserted, since the next line reads through the pointer.
    ASSERT_NE(controller, nullptr) << animator.controller;
    EXPECT_EQ(fs::path(controller->file()).filename(), animator.file) << animator.controller;
    listed.insert(animator.file);
  }
  // The other direction: a file in the folder that the list does not name fails here.
  for (const auto& entry : fs::directory_iterator(std::string(LL_CONTENT_DIR) + "/animators")) {
    EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " is read but not listed";
  }
}

TEST(SceneAnimators, AContentFolderLackingAControllerIsRefusedNamingTheFileExpected) {
  ScratchFolder folder("ll_scene_animators_");
  // A scratch copy, so the real content is never altered.
  fs::copy(LL_CONTENT_DIR, folder.root(), fs::copy_options::recursive);
  const std::string animators = folder.path("animators");
  struct Case {
    const char* file;
    std::string reason;
  };
  fs::remove(animators + "/card_glow.anim");
  {
    // A well-formed file under the right name whose controller is called something else, so the
    // parser accepts it and the check by name has to catch it.
    std::ofstream renamed(animators + "/level1_stage.anim", std::ios::binary | std::ios::trunc);
    renamed << "controller Level1Staging\ndefault Idle\nstate Idle clip=Idle length=1\n";
  }
  const Case cases[] = {
      {"card_glow.anim", "is missing: the scene plays controller 'CardGlow', read from this file"},
      {"level1_stage.anim", "does not define controller 'Level1Stage', which the scene plays"},
  };
  // Both files are wrong at first and loading reports one at a time. Each round puts its file
  // back, so the cases must stand in the order in which they are reported.
  for (const Case& c : cases) {
    try {
      loadContentFiles(folder.root().string());
      ADD_FAILURE() << c.file << ": started";
    } catch (const AnimatorFileError& e) {
      EXPECT_EQ(e.file(), animators + "/" + c.file);
      EXPECT_EQ(e.reason(), c.reason);
    }
    fs::copy_file(std::string(LL_CONTENT_DIR) + "/animators/" + c.file, animators + "/" + c.file,
                  fs::copy_options::overwrite_existing);
  }
  // With both files restored the copy loads, so nothing else in it was being refused.
  EXPECT_NO_THROW(loadContentFiles(folder.root().string()));
}

}  // namespace
}  // namespace ll::content
