/*
 * Checks that a reference to an engine object resolves while that object lives and reads as none
 * afterwards, whatever takes its place. The tests destroy objects in several ways, reuse their
 * slots and even replace the whole application, then look at the old reference. They also cover
 * the exceptions thrown on use of a none reference, equality between references of different
 * types, and casts checked at run time.
 */
#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "unit/engine/engine_fixture.h"

namespace ll {
namespace {

using test::EngineTest;
using test::Probe;

class RefTest : public EngineTest {};

struct DestroyWay {
  const char* name;
  std::function<void(Application&, SceneObject&)> destroy;
};

class RefToDestroyed : public RefTest, public ::testing::WithParamInterface<DestroyWay> {};

TEST_P(RefToDestroyed, ReadsNoneForTheObjectItsChildrenAndTheirComponents) {
  SceneObject& parent = app.createObject("Parent");
  SceneObject& child = app.createObject("Child", &parent);
  Ref<SceneObject> parentRef(parent), childRef(child);
  Ref<Probe> probeRef(addProbe(child, "p"));
  // A reference to the base type made from the derived one; it has to turn to none together with
  // its source.
  Ref<Component> asComponent = probeRef;

  // Only the parent is passed in. The child and its probe must go with it.
  GetParam().destroy(app, parent);

  for (const Ref<SceneObject>* r : {&parentRef, &childRef}) {
    EXPECT_TRUE(r->isNone());
    EXPECT_FALSE(*r);
    EXPECT_EQ(r->get(), nullptr);
  }
  EXPECT_TRUE(probeRef.isNone());
  EXPECT_TRUE(asComponent.isNone());
  EXPECT_EQ(app.findObject("Child"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ref, RefToDestroyed,
                         ::testing::Values(DestroyWay{"DestroyNow", [](Application& a,
                                                                       SceneObject& o) { a.destroyNow(o); }},
                                           DestroyWay{"DestroyAtTheEndOfTheFrame",
                                                      [](Application& a, SceneObject& o) {
                                                        // Only marks the object, so the frame has to run
                                                        // before the references can read as none.
                                                        a.destroy(o);
                                                        a.runFrame();
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, StaysNoneWhenTheRegistrySlotIsReusedByANewObject) {
  SceneObject& old = app.createObject("Old");
  Ref<SceneObject> ref(old);
  const ObjectId oldId = ref.id();
  app.destroyNow(old);

  SceneObject& fresh = app.createObject("Fresh");
  // The new object has the same index as the old one, so the reference has to tell them apart by
  // more than the index. Without the reuse, the checks below would pass without proving this.
  ASSERT_EQ(fresh.id().index, oldId.index) << "the test needs the freed slot to be reused";

  EXPECT_TRUE(ref.isNone());
  EXPECT_NE(ref.get(), &fresh);
  EXPECT_FALSE(ref == Ref<SceneObject>(fresh));
  EXPECT_THROW(ref->name(), MissingReferenceError);
}

TEST_F(RefTest, UsingANoneRefThrowsMissingReferenceError) {
  SceneObject& gone = app.createObject("Gone");
  Ref<SceneObject> destroyed(gone);
  app.destroyNow(gone);
  Ref<SceneObject> unset;

  for (const Ref<SceneObject>* r : {&destroyed, &unset}) {
    EXPECT_THROW(r->operator->(), MissingReferenceError);
    // The first star follows the loop's pointer, the second one dereferences the reference itself.
    EXPECT_THROW((void)**r, MissingReferenceError);
    EXPECT_THROW(r->require(), MissingReferenceError);
  }
  // The message tells a destroyed object from a reference that was never set.
  try {
    destroyed->name();
    FAIL() << "no exception";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
  try {
    unset->name();
    FAIL() << "no exception";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("not set"), std::string::npos) << e.what();
  }
}

// Uses no fixture, because the test itself must decide when each application begins and ends.
TEST(RefBeyondItsApplication, ThrowsMissingReferenceErrorOnceTheApplicationIsGoneEvenWhenANewOneTakesItsPlace) {
  Ref<SceneObject> kept;
  RegistryId gone;
  {
    Application first;
    kept = first.createObject("Kept");
    // Noted while the application lives, to show below that the next one takes over the same slot.
    gone = first.registry().registryId();
  }
  EXPECT_TRUE(kept.isNone());
  EXPECT_EQ(kept.registry(), nullptr);
  EXPECT_THROW(kept->name(), MissingReferenceError);

  Application second;
  SceneObject& fresh = second.createObject("Fresh");
  ASSERT_EQ(second.registry().registryId().index, gone.index) << "the test needs the slot reused";
  // With the object ids equal too, only the identity of the registry is left to tell the new
  // object from the old one.
  ASSERT_EQ(fresh.id(), kept.id()) << "and the object's slot too";
  EXPECT_TRUE(kept.isNone()) << "the new application's object is not the old one";
  try {
    kept->name();
    FAIL() << "no exception";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
}

TEST_F(RefTest, AnUnregisteredObjectGivesANoneRef) {
  // Built on the stack and not through addComponent(), so no registry knows it and there is
  // nothing to refer to.
  Probe loose(journal, "loose");  // never attached, so never registered
  EXPECT_TRUE(Ref<Probe>(loose).isNone());
  EXPECT_TRUE(Ref<Probe>(static_cast<Probe*>(nullptr)).isNone());
}

TEST_F(RefTest, RefsToSurvivorsStillResolveAfterOtherObjectsAreDestroyed) {
  // The object store swap-removes; a handle must keep naming its own object.
  std::vector<Ref<SceneObject>> refs;
  for (int i = 0; i < 8; ++i) refs.emplace_back(app.createObject("O" + std::to_string(i)));
  // Takes the first, a middle and the last object. With swap-removal, filling the gap moves
  // another entry, so a reference that relied on a position would now name the wrong object or
  // none.
  for (int i : {0, 3, 7}) app.destroyNow(*refs[static_cast<std::size_t>(i)]);

  for (int i = 0; i < 8; ++i) {
    const bool destroyed = i == 0 || i == 3 || i == 7;
    const Ref<SceneObject>& r = refs[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.isNone(), destroyed) << i;
    if (!destroyed) {
      EXPECT_EQ(r->name(), "O" + std::to_string(i));
    }
  }
}

TEST_F(RefTest, EqualWhenNamingTheSameLiveObjectOrWhenBothAreNone) {
  SceneObject& a = app.createObject("A");
  SceneObject& b = app.createObject("B");
  SceneObject& doomed = app.createObject("Doomed");
  Probe& probe = addProbe(a, "p");
  Ref<SceneObject> deadRef(doomed);
  app.destroyNow(doomed);

  EXPECT_TRUE(Ref<SceneObject>(a) == Ref<SceneObject>(&a));
  EXPECT_FALSE(Ref<SceneObject>(a) == Ref<SceneObject>(b));
  // The static types differ, so the comparison has to go by the object named and not by the type
  // of the reference.
  EXPECT_TRUE(Ref<Probe>(probe) == Ref<Component>(probe)) << "a base-type handle to the same object";
  EXPECT_FALSE(Ref<Component>(probe) == Ref<SceneObject>(a)) << "a component is not its object";
  EXPECT_TRUE(deadRef == Ref<SceneObject>()) << "a destroyed object's handle equals an unset one";
  EXPECT_TRUE(deadRef == nullptr);
  EXPECT_FALSE(Ref<SceneObject>(a) == nullptr);
}

TEST_F(RefTest, RefCastIsNoneWhenTheObjectIsNotOfTheType) {
  SceneObject& a = app.createObject("A");
  Probe& probe = addProbe(a, "p");
  // The casts to the common base drop the static type, so refCast has to find out at run time what
  // the object is.
  Ref<Object> asObject(static_cast<Object*>(&probe));
  Ref<Object> objectRef(static_cast<Object*>(&a));

  EXPECT_EQ(refCast<Probe>(asObject).get(), &probe);
  EXPECT_TRUE(refCast<Probe>(objectRef).isNone());
  EXPECT_TRUE(refCast<SceneObject>(asObject).isNone());
}

}  // namespace
}  // namespace ll
