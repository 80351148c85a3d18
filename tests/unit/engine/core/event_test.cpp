/*
 * Checks how an event keeps and calls its subscribers: call order, owners that are destroyed,
 * callbacks that throw, subscribing during a raise, and copying. A callback is subscribed either
 * alone or with an owner, which may be a component or a scene object. The owner decides two
 * things: how long the callback lives, and whether its exception is logged or passed on to the
 * caller of invoke().
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "unit/engine/engine_fixture.h"

namespace ll {
namespace {

using test::EngineTest;
using test::Probe;

class EventTest : public EngineTest {
 protected:
  // Must be declared before the probe, since members are initialised in order and the probe is
  // added to this object.
  SceneObject& holder = app.createObject("Holder");
  Probe& owner = addProbe(holder, "owner");
};

// Mixes callbacks without an owner, with a component and with a scene object as owner. All share
// one order; the kind of owner does not group them.
TEST_F(EventTest, CallsCallbacksInSubscriptionOrderWithTheArguments) {
  Event<int, const std::string&> event;
  std::vector<std::string> calls;
  event.subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  event.subscribe(&owner, [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  event.subscribe(&holder,
                  [&](int n, const std::string& s) { calls.push_back("c" + std::to_string(n) + s); });
  event.subscribe([&](int n, const std::string& s) { calls.push_back("d" + std::to_string(n) + s); });

  event.invoke(7, "x");
  event.invoke(8, "y");

  EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x", "c7x", "d7x", "a8y", "b8y", "c8y", "d8y"}));
}

TEST_F(EventTest, DropsACallbackWhoseOwnerWasDestroyedSilently) {
  SceneObject& doomed = app.createObject("Doomed");
  Probe& doomedProbe = addProbe(doomed, "doomed");
  Event<> event;
  std::vector<std::string> calls;
  event.subscribe(&owner, [&] { calls.push_back("owner"); });
  event.subscribe(&doomedProbe, [&] { calls.push_back("component of doomed"); });
  event.subscribe(&doomed, [&] { calls.push_back("doomed"); });
  event.subscribe([&] { calls.push_back("free"); });
  // Takes the probe along with its object, so two of the four subscribers lose their owner.
  app.destroyNow(doomed);
  // Counts all lines ever written, so a message of any level during the raise would show up as a
  // difference.
  const std::size_t linesBefore = app.log().totalWritten();

  event.invoke();

  EXPECT_EQ(calls, (std::vector<std::string>{"owner", "free"}));
  EXPECT_EQ(event.size(), 2u);
  EXPECT_EQ(app.log().totalWritten(), linesBefore);
}

struct OwnerCase {
  const char* name;
  bool componentOwner;   // owned by the component, else by its scene object
  const char* logNames;  // how the error line names the owner
};

class EventOwnedFailure : public EventTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(EventOwnedFailure, IsLoggedNamingTheOwnerAndTheLaterCallbacksStillRun) {
  Event<int> event;
  std::vector<int> calls;
  auto failing = [&](int n) {
    // Recorded before the throw, so -2 in the result proves that the failing callback was reached.
    calls.push_back(-n);
    throw std::runtime_error("handler broke");
  };
  event.subscribe(&owner, [&](int n) { calls.push_back(n); });
  if (GetParam().componentOwner) {
    event.subscribe(&owner, failing);
  } else {
    event.subscribe(&holder, failing);
  }
  event.subscribe(&holder, [&](int n) { calls.push_back(n * 10); });
  event.subscribe([&](int n) { calls.push_back(n * 100); });

  EXPECT_NO_THROW(event.invoke(2));

  // For invoke(2) the four callbacks give 2, -2, 2 * 10 and 2 * 100, so the two after the failure
  // ran as well.
  EXPECT_EQ(calls, (std::vector<int>{2, -2, 20, 200}));
  EXPECT_EQ(errorsWith({GetParam().logNames, "handler broke"}).size(), 1u)
      << "log: " << errorCount() << " errors";
  EXPECT_EQ(event.size(), 4u) << "a failing callback stays subscribed";
}

INSTANTIATE_TEST_SUITE_P(Event, EventOwnedFailure,
                         ::testing::Values(OwnerCase{"ByComponent", true, "Probe on Holder"},
                                           OwnerCase{"BySceneObject", false, "Holder"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTest, AFailingCallbackWithoutOwnerReachesTheCaller) {
  Event<> event;
  bool later = false;
  event.subscribe([] { throw std::runtime_error("free handler broke"); });
  event.subscribe([&] { later = true; });
  // With no owner to name in the log, the exception leaves invoke(), and the callbacks after it
  // are not called in that raise.
  EXPECT_THROW(event.invoke(), std::runtime_error);
  EXPECT_FALSE(later);
}

TEST_F(EventTest, CallbacksSubscribedWhileRaisingAreFirstCalledTheNextTime) {
  Event<> event;
  std::vector<std::string> calls;
  // Subscribing many while raising makes the list reallocate under the running loop.
  event.subscribe(&owner, [&] {
    calls.push_back("first");
    // Each raise adds 20 more subscribers, including the second one below, whose additions again
    // have to wait.
    for (int i = 0; i < 20; ++i) event.subscribe(&owner, [&calls] { calls.push_back("added"); });
  });
  event.subscribe([&] { calls.push_back("second"); });

  event.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  calls.clear();
  event.invoke();
  // The 2 original callbacks plus the 20 added in the first raise. The 20 added during this raise
  // are not called, or there would be 42. Fatal on failure because the elements are indexed next.
  ASSERT_EQ(calls.size(), 22u);
  EXPECT_EQ(calls[0], "first");
  EXPECT_EQ(calls[1], "second");
  EXPECT_EQ(calls[2], "added");
}

TEST_F(EventTest, CopyingAnEventCopiesNoSubscribers) {
  Event<> original;
  int calls = 0;
  original.subscribe([&] { ++calls; });
  original.subscribe(&owner, [&] { ++calls; });

  Event<> copied(original);
  EXPECT_TRUE(copied.empty());
  copied.invoke();
  EXPECT_EQ(calls, 0);

  Event<> assigned;
  int ownCalls = 0;
  assigned.subscribe([&] { ++ownCalls; });
  // Assignment follows the same rule as copy construction: the source's subscribers are not taken
  // over.
  assigned = original;
  assigned.invoke();
  EXPECT_EQ(calls, 0) << "assignment took the other event's subscribers";

  original.invoke();
  // Both of its subscribers, the free one and the owned one, add one to the count.
  EXPECT_EQ(calls, 2) << "the original keeps its own";
}

TEST_F(EventTest, ACopiedComponentStartsWithoutTheOriginalsListeners) {
  SceneObject& node = app.createObject("Node");
  Button& button = node.addComponent<Button>();
  int clicks = 0;
  button.onClick.subscribe(&owner, [&] { ++clicks; });

  SceneObject& copy = app.copyObject(node, nullptr);
  Button* copied = copy.getComponent<Button>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->onClick.empty());
  // Pressing the copy would raise the count if it still shared or had copied the listener of the
  // first button.
  copied->press();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace ll
