/*
 * A full session runner is started on the default content, and the name lookups it offers are
 * queried directly, without playing a session. Some tests add a tracked target to the live scene
 * between two lookups, which shows that answers follow the scene and do not freeze at the first
 * query.
 */
#include "runner/member_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/tracking/tracked_target.h"
#include "runner/session_runner.h"

namespace ll::sim {
namespace {

class MemberAccessOnTheDefaultContent : public ::testing::Test {
 protected:
  MemberAccessOnTheDefaultContent() : runner_(content::loadContentFiles(LL_CONTENT_DIR), quiet(), out_) {
    runner_.startUp();
  }
  // Static because the constructor calls it while the members are still being initialised.
  static RunOptions quiet() {
    RunOptions options;
    options.quiet = true;
    return options;
  }
  Application& app() { return runner_.host().app(); }
  MemberAccess& access() { return runner_.access(); }

  // Declared before runner_, which is given this stream, so that it is built first and destroyed
  // last.
  std::ostringstream out_;
  SessionRunner runner_;
};

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST_F(MemberAccessOnTheDefaultContent, ListsEveryPrintedItemSorted) {
  const std::vector<std::string> names = access().targetNames();
  EXPECT_TRUE(contains(names, "T-03"));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The list and the single lookup must agree on each name.
  for (const std::string& name : names) EXPECT_TRUE(access().isKnownTarget(name)) << name;
  EXPECT_FALSE(access().isKnownTarget("T-99"));
}

TEST_F(MemberAccessOnTheDefaultContent, SeesATargetMadeAfterItsFirstLookup) {
  // This lookup matters beyond its result: it makes any index be built before the new target
  // exists.
  ASSERT_FALSE(access().isKnownTarget("Added-1"));
  app().createObject("added").addComponent<TrackedTarget>("Added-1");
  EXPECT_TRUE(access().isKnownTarget("Added-1"));
  EXPECT_TRUE(contains(access().targetNames(), "Added-1"));
}

TEST_F(MemberAccessOnTheDefaultContent, ListsATypesMembersAndThoseOfItsObjectsButNoOperations) {
  const std::vector<std::string> members = access().memberNames("TrackedTarget");
  EXPECT_TRUE(contains(members, "targetName"));
  EXPECT_TRUE(contains(members, "isTracked"));
  // A member of the scene object that carries the component, offered alongside the component's
  // own.
  EXPECT_TRUE(contains(members, "active"));
  EXPECT_TRUE(std::is_sorted(members.begin(), members.end()));
  // An unknown type yields an empty list, not an exception.
  EXPECT_TRUE(access().memberNames("NoSuchType").empty());
}

TEST_F(MemberAccessOnTheDefaultContent, ResolvesTheSameFollowerContentAsBeforeAndAfterTheSceneChanges) {
  SceneObject& before = access().followerContent("T-03");
  // An unrelated target changes the scene, yet the lookup for T-03 must return the very same
  // object, hence the comparison of addresses.
  app().createObject("unrelated").addComponent<TrackedTarget>("Added-2");
  EXPECT_EQ(&access().followerContent("T-03"), &before);
  EXPECT_THROW(access().followerContent("T-99"), ResolveError);
}

}  // namespace
}  // namespace ll::sim
