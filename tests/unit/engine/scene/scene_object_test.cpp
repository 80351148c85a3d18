/*
 * Builds small trees of scene objects and checks how pose, sibling order, activity and lookup
 * depend on an object's place in the tree. The pose tests note world values, move an object with
 * setParent and compare the values again; by default the move keeps the world pose, and passing
 * false keeps the local one. Each test creates its objects through the application, which also
 * lists the roots and can search from them. Poses are compared with a tolerance, while structure
 * is compared exactly through names and addresses.
 */
#include "engine/scene/scene_object.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "unit/engine/engine_fixture.h"

namespace ll {
namespace {

using test::EngineTest;

// Formats a vector for failure messages; rotations are printed with it too, after conversion to
// Euler angles.
std::string show(Vec3 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

// Both arguments are copied to locals, so each is evaluated once, and the do/while makes the macro
// a single statement. An argument with commas inside braces needs its own parentheses, as in
// (Vec3{1, 0, 0}), or the preprocessor splits it.
#define EXPECT_VEC_NEAR(actual, expected)                                                                  \
  do {                                                                                                     \
    const Vec3 a_ = (actual), e_ = (expected);                                                             \
    EXPECT_TRUE(nearlyEqual(a_, e_, 1e-3f)) << #actual << " is " << show(a_) << ", expected " << show(e_); \
  } while (0)

// Prints Euler angles on failure because raw quaternion components are hard to read.
#define EXPECT_SAME_ROTATION(actual, expected)                                           \
  do {                                                                                   \
    const Quat a_ = (actual), e_ = (expected);                                           \
    EXPECT_TRUE(sameRotation(a_, e_, 0.05f))                                             \
        << #actual << " is " << show(toEuler(a_)) << ", expected " << show(toEuler(e_)); \
  } while (0)

// A pose relative to the parent, with the angles in degrees: 90 is a quarter turn.
struct Pose {
  Vec3 position;
  Vec3 euler;
  Vec3 scale{1, 1, 1};
};

void apply(SceneObject& o, const Pose& pose) {
  o.setLocalPosition(pose.position);
  o.setLocalEulerAngles(pose.euler);
  o.setLocalScale(pose.scale);
}

class SceneObjectTest : public EngineTest {
 protected:
  // A chain of nested objects with these local poses; the deepest one, or nullptr for no chain.
  SceneObject* chain(const std::string& prefix, const std::vector<Pose>& poses) {
    // With no parent yet, the first pose makes a root, and each object then becomes the parent of
    // the next, so poses are listed from the outermost inwards. An empty list leaves this null,
    // which createObject and setParent take to mean the root level.
    SceneObject* parent = nullptr;
    for (std::size_t i = 0; i < poses.size(); ++i) {
      SceneObject& o = app.createObject(prefix + std::to_string(i), parent);
      apply(o, poses[i]);
      parent = &o;
    }
    return parent;
  }
  std::vector<std::string> names(const std::vector<SceneObject*>& list) {
    std::vector<std::string> out;
    for (const SceneObject* o : list) out.push_back(o->name());
    return out;
  }
};

// --- pose -----------------------------------------------------------------------------------------

TEST_F(SceneObjectTest, WorldPoseComposesTheParentChainOutermostLast) {
  // Uniform scales, so the chain has no skew and the expected pose is plain composition.
  const std::vector<Pose> poses{{{10, 0, 0}, {0, 90, 0}, {2, 2, 2}},
                                {{1, 2, 0}, {30, 0, 0}, {0.5f, 0.5f, 0.5f}},
                                {{0, 0, 4}, {0, 0, 45}, {3, 3, 3}}};
  SceneObject* deepest = chain("P", poses);
  SceneObject& leaf = app.createObject("Leaf", deepest);
  leaf.setLocalPosition({1, -1, 2});

  Vec3 expected = leaf.localPosition();
  Quat rotation = Quat::identity();
  // Walks from the innermost parent outwards. At each level the point is scaled, then rotated,
  // then moved, and the parent's rotation is multiplied on the left; another order would give a
  // different pose.
  for (auto it = poses.rbegin(); it != poses.rend(); ++it) {
    expected = it->position + fromEuler(it->euler) * scaled(it->scale, expected);
    rotation = fromEuler(it->euler) * rotation;
  }
  EXPECT_VEC_NEAR(leaf.position(), expected);
  EXPECT_SAME_ROTATION(leaf.rotation(), rotation);
  // The scales multiply along the chain: 2 * 0.5 * 3 = 3, and the leaf's own scale is 1.
  EXPECT_VEC_NEAR(leaf.lossyScale(), (Vec3{3, 3, 3}));

  // One case by hand: a positive quarter turn about Y takes +X to -Z.
  SceneObject& parent = app.createObject("Turned");
  apply(parent, {{10, 0, 0}, {0, 90, 0}, {2, 2, 2}});
  SceneObject& child = app.createObject("Child", &parent);
  child.setLocalPosition({1, 0, 0});
  // The local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by (10, 0, 0).
  EXPECT_VEC_NEAR(child.position(), (Vec3{10, 0, -2}));
}

struct ReparentCase {
  const char* name;
  std::vector<Pose> from;  // the chain the object starts under (empty: a root)
  std::vector<Pose> to;    // the chain it moves under (empty: to the root)
};

class Reparenting : public SceneObjectTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(Reparenting, KeepsWorldPositionRotationAndScaleOfTheObjectAndItsChildren) {
  const ReparentCase& c = GetParam();
  SceneObject* oldParent = chain("Old", c.from);
  SceneObject* newParent = chain("New", c.to);
  SceneObject& mover = app.createObject("Mover", oldParent);
  apply(mover, {{1, -2, 0.5f}, {10, 20, 30}, {1, 1.5f, 2}});
  // The child's local pose is not touched by the move, so it keeps its world pose only if the
  // mover's new local pose is right.
  SceneObject& rider = app.createObject("Rider", &mover);
  apply(rider, {{0, 3, -1}, {0, 45, 0}, {2, 2, 2}});

  // Read before the move, since these getters return the pose under the current parent.
  const Vec3 position = mover.position(), scale = mover.lossyScale();
  const Quat rotation = mover.rotation();
  const Vec3 riderPosition = rider.position();
  const Quat riderRotation = rider.rotation();

  mover.setParent(newParent);

  EXPECT_EQ(mover.parent(), newParent);
  EXPECT_VEC_NEAR(mover.position(), position);
  EXPECT_SAME_ROTATION(mover.rotation(), rotation);
  EXPECT_VEC_NEAR(mover.lossyScale(), scale);
  EXPECT_VEC_NEAR(rider.position(), riderPosition);
  EXPECT_SAME_ROTATION(rider.rotation(), riderRotation);
}

// In the uneven case the quarter turn about Z lays the new parent's doubled X axis along world Y,
// so the local scale cannot be found by dividing the world scales axis by axis in their old order.
INSTANTIATE_TEST_SUITE_P(
    SceneObject, Reparenting,
    ::testing::Values(ReparentCase{"RootToRotatedScaledParent", {}, {{{5, 0, 0}, {0, 90, 0}, {2, 2, 2}}}},
                      ReparentCase{
                          "RotatedScaledParentToRoot", {{{1, 2, 3}, {30, 45, 60}, {0.5f, 0.5f, 0.5f}}}, {}},
                      ReparentCase{"UnevenScaleToQuarterTurn",
                                   {{{0, 0, 0}, {0, 0, 0}, {1, 3, 0.5f}}},
                                   {{{2, -1, 4}, {0, 0, 90}, {2, 1, 1}}}},
                      ReparentCase{"ThreeDeepToThreeDeep",
                                   {{{1, 0, 0}, {0, 30, 0}, {2, 2, 2}},
                                    {{0, 1, 0}, {45, 0, 0}, {0.5f, 0.5f, 0.5f}},
                                    {{0, 0, 1}, {0, 0, 60}, {1.5f, 1.5f, 1.5f}}},
                                   {{{-3, 2, 1}, {10, 200, 5}, {3, 3, 3}},
                                    {{2, 0, -2}, {90, 0, 0}, {0.25f, 0.25f, 0.25f}},
                                    {{1, 1, 1}, {15, 25, 35}, {2, 2, 2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneObjectTest, ReparentingWithoutKeepingWorldPoseKeepsTheLocalPose) {
  SceneObject& parent = app.createObject("Parent");
  apply(parent, {{5, 0, 0}, {0, 90, 0}, {2, 2, 2}});
  SceneObject& o = app.createObject("O");
  apply(o, {{1, 0, 0}, {0, 0, 30}, {1, 2, 3}});
  const Quat localRotation = o.localRotation();

  o.setParent(&parent, false);

  EXPECT_VEC_NEAR(o.localPosition(), (Vec3{1, 0, 0}));
  EXPECT_SAME_ROTATION(o.localRotation(), localRotation);
  EXPECT_VEC_NEAR(o.localScale(), (Vec3{1, 2, 3}));
  // The unchanged local (1, 0, 0) is doubled and turned to (0, 0, -2), then moved by (5, 0, 0).
  EXPECT_VEC_NEAR(o.position(), (Vec3{5, 0, -2}));
  EXPECT_VEC_NEAR(o.lossyScale(), (Vec3{2, 4, 6}));
}

TEST_F(SceneObjectTest, ParentingUnderItselfOrADescendantThrowsAndChangesNothing) {
  SceneObject& a = app.createObject("A");
  SceneObject& b = app.createObject("B", &a);
  SceneObject& c = app.createObject("C", &b);
  a.setLocalPosition({1, 2, 3});

  // The three calls would each close a loop: under a grandchild, under a child and under the
  // object itself.
  EXPECT_THROW(a.setParent(&c), std::logic_error);
  EXPECT_THROW(a.setParent(&b), std::logic_error);
  EXPECT_THROW(b.setParent(&b), std::logic_error);

  // The links must be intact after the throws, so the check for a loop has to come before the
  // object is detached from its old place.
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(c.parent(), &b);
  EXPECT_EQ(names(app.roots()), (std::vector<std::string>{"A"}));
  EXPECT_EQ(names(a.children()), (std::vector<std::string>{"B"}));
  EXPECT_VEC_NEAR(a.position(), (Vec3{1, 2, 3}));
}

// --- sibling order ----------------------------------------------------------------------------------

TEST_F(SceneObjectTest, AReparentedObjectBecomesTheLastSibling) {
  SceneObject& p = app.createObject("P");
  app.createObject("A", &p);
  app.createObject("B", &p);
  SceneObject& moved = app.createObject("M");
  SceneObject& stays = app.createObject("R");

  // Takes M out from between P and R among the roots and appends it after B.
  moved.setParent(&p);
  EXPECT_EQ(names(p.children()), (std::vector<std::string>{"A", "B", "M"}));
  EXPECT_EQ(moved.siblingIndex(), 2);
  EXPECT_EQ(names(app.roots()), (std::vector<std::string>{"P", "R"}));

  moved.setParent(nullptr);
  EXPECT_EQ(names(p.children()), (std::vector<std::string>{"A", "B"}));
  // M does not return to its old place between P and R but goes to the end, which leaves R at
  // index 1.
  EXPECT_EQ(names(app.roots()), (std::vector<std::string>{"P", "R", "M"}));
  EXPECT_EQ(stays.siblingIndex(), 1);
}

// The index passed to setSiblingIndex and the order of the children expected after it.
struct SiblingCase {
  int index;
  std::vector<std::string> order;
};

class SiblingIndex : public SceneObjectTest, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingIndex, MovesTheObjectAndClampsToTheSiblingRange) {
  SceneObject& p = app.createObject("P");
  for (const char* n : {"A", "B", "C", "D"}) app.createObject(n, &p);
  SceneObject& b = *p.find("B");

  b.setSiblingIndex(GetParam().index);

  EXPECT_EQ(names(p.children()), GetParam().order);
  // Reading the index back must lead to the same object, also when the requested index was out of
  // range.
  EXPECT_EQ(&p.child(static_cast<std::size_t>(b.siblingIndex())), &b);
}

// The index is the place in the finished list: 2 puts B after C, giving A, C, B, D. With four
// siblings 99 is clamped to 3 and -3 to 0, and 1 leaves B where it is.
INSTANTIATE_TEST_SUITE_P(
    SceneObject, SiblingIndex,
    ::testing::Values(SiblingCase{0, {"B", "A", "C", "D"}}, SiblingCase{1, {"A", "B", "C", "D"}},
                      SiblingCase{2, {"A", "C", "B", "D"}}, SiblingCase{3, {"A", "C", "D", "B"}},
                      SiblingCase{99, {"A", "C", "D", "B"}}, SiblingCase{-3, {"B", "A", "C", "D"}}));

TEST_F(SceneObjectTest, FirstAndLastSiblingReorderRootsToo) {
  SceneObject& a = app.createObject("A");
  app.createObject("B");
  SceneObject& c = app.createObject("C");

  c.setAsFirstSibling();
  EXPECT_EQ(names(app.roots()), (std::vector<std::string>{"C", "A", "B"}));
  a.setAsLastSibling();
  EXPECT_EQ(names(app.roots()), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(a.siblingIndex(), 2);
}

// --- activity ---------------------------------------------------------------------------------------

TEST_F(SceneObjectTest, ActiveInHierarchyNeedsTheObjectAndEveryAncestorActive) {
  SceneObject& a = app.createObject("A");
  SceneObject& b = app.createObject("B", &a);
  SceneObject& c = app.createObject("C", &b);
  // Bits 0, 1 and 2 of the mask stand for A, B and C, so the eight rounds cover each combination.
  // The flags carry over from one round to the next, so switching back on is tested as well.
  for (int mask = 0; mask < 8; ++mask) {
    const bool flags[3] = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
    a.setActive(flags[0]);
    b.setActive(flags[1]);
    c.setActive(flags[2]);
    SCOPED_TRACE("active flags " + std::to_string(flags[0]) + std::to_string(flags[1]) +
                 std::to_string(flags[2]));
    EXPECT_EQ(a.activeInHierarchy(), flags[0]);
    EXPECT_EQ(b.activeInHierarchy(), flags[0] && flags[1]);
    EXPECT_EQ(c.activeInHierarchy(), flags[0] && flags[1] && flags[2]);
    // The object's own flag must not be altered by what its ancestors do.
    EXPECT_EQ(c.activeSelf(), flags[2]);
  }
}

TEST_F(SceneObjectTest, ReparentingUnderAnInactiveObjectDeactivatesTheSubtree) {
  SceneObject& off = app.createObject("Off");
  off.setActive(false);
  SceneObject& o = app.createObject("O");
  SceneObject& leaf = app.createObject("Leaf", &o);

  o.setParent(&off);
  EXPECT_FALSE(o.activeInHierarchy());
  EXPECT_FALSE(leaf.activeInHierarchy());
  // Only the effective state changes under an inactive parent; the object's own flag stays set,
  // which is why moving it back to the root is enough to reactivate it.
  EXPECT_TRUE(o.activeSelf());

  o.setParent(nullptr);
  EXPECT_TRUE(leaf.activeInHierarchy());

  // An object created under an inactive parent follows the same rule from the start.
  SceneObject& born = app.createObject("Born", &off);
  EXPECT_FALSE(born.activeInHierarchy());
  EXPECT_TRUE(born.activeSelf());
}

// --- names and paths ----------------------------------------------------------------------------------

TEST_F(SceneObjectTest, PathJoinsTheNamesFromTheRoot) {
  SceneObject& root = app.createObject("Root");
  SceneObject& mid = app.createObject("Mid", &root);
  SceneObject& leaf = app.createObject("Leaf", &mid);
  EXPECT_EQ(root.path(), "Root");
  EXPECT_EQ(leaf.path(), "Root/Mid/Leaf");
  // The path must follow the new parent, so the name of Mid drops out.
  leaf.setParent(&root);
  EXPECT_EQ(leaf.path(), "Root/Leaf");
}

TEST_F(SceneObjectTest, FindByNameSearchesDescendantsDepthFirstIncludingInactiveOnes) {
  SceneObject& root = app.createObject("Root");
  SceneObject& x = app.createObject("X", &root);
  SceneObject& deep = app.createObject("Target", &x);
  app.createObject("Target", &root);
  x.setActive(false);

  SceneObject& nested = app.createObject("X", &deep);
  // Depth-first order goes down through X before it reaches the root's second child, so the deeper
  // Target wins, although X is inactive.
  EXPECT_EQ(root.find("Target"), &deep);
  EXPECT_EQ(root.find("X"), &x) << "found " << root.find("X")->path();
  // The search begins below the object it is called on, so X finds the nested X and not itself.
  EXPECT_EQ(x.find("X"), &nested);
  EXPECT_EQ(root.find("Root"), nullptr) << "the object itself is not its own descendant";
  EXPECT_EQ(root.find("Nothing"), nullptr);
  // Searching from the application includes the roots themselves, unlike find on an object.
  EXPECT_EQ(app.findObject("Target"), &deep);
  EXPECT_EQ(app.findObject("Root"), &root);
}

TEST_F(SceneObjectTest, FindByPathFollowsNamesThroughEveryMatchingChild) {
  SceneObject& root = app.createObject("Root");
  app.createObject("A", &root);  // an A without a B comes first
  SceneObject& a = app.createObject("A", &root);
  SceneObject& b = app.createObject("B", &a);
  SceneObject& c = app.createObject("C", &b);

  // The first A has no B, so the search has to go on to the second A instead of giving up.
  EXPECT_EQ(root.find("A/B"), &b);
  EXPECT_EQ(root.find("A/B/C"), &c);
  // A path starts at the children of the object searched, so it does not name that object.
  EXPECT_EQ(a.find("B/C"), &c);
  EXPECT_EQ(root.find("B/C"), nullptr) << "B is not a child of Root";
  EXPECT_EQ(root.find("A/B/D"), nullptr);
}

TEST_F(SceneObjectTest, FindByPathTakesEachStepAmongDirectChildrenOnly) {
  // Root/A/X/B comes before Root/A/B in depth-first order, but only the latter is at "A/B".
  SceneObject& root = app.createObject("Root");
  SceneObject& a = app.createObject("A", &root);
  SceneObject& x = app.createObject("X", &a);
  app.createObject("B", &x);
  SceneObject& direct = app.createObject("B", &a);
  // C sits under X, so a search by name alone would find it, but the path "A/C" must not.
  app.createObject("C", &x);

  SceneObject* found = root.find("A/B");
  // Stops the test on null, because the message of the next check calls path() on the result.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &direct) << "found " << found->path();
  EXPECT_EQ(root.find("A/C"), nullptr) << "C is a grandchild of A, not a child";
}

}  // namespace
}  // namespace ll
