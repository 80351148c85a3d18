/*
 * Checks that an application's context makes one object per type on first use, returns that same
 * object afterwards, shares none with another application and destroys it with its application.
 */
#include "engine/app/app_context.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/application.h"

namespace ll {
namespace {

struct Counter {
  int value = 0;
};

// Tells when it is destroyed, through a flag outside it.
struct Watched {
  std::shared_ptr<bool> gone = std::make_shared<bool>(false);
  ~Watched() { *gone = true; }
};

TEST(AppContext, GivesEachApplicationItsOwnSlotOfEachKindMadeOnFirstUse) {
  Application first, second;
  Counter& a = first.context().get<Counter>();
  EXPECT_EQ(a.value, 0);
  a.value = 3;
  EXPECT_EQ(&first.context().get<Counter>(), &a) << "the same one every time";
  EXPECT_EQ(second.context().get<Counter>().value, 0) << "nothing carries over to another application";
}

TEST(AppContext, GoesWithItsApplication) {
  std::shared_ptr<bool> gone;
  {
    Application app;
    // Copies the shared pointer out, so the flag can still be read once the slot is destroyed.
    gone = app.context().get<Watched>().gone;
    EXPECT_FALSE(*gone);
  }
  EXPECT_TRUE(*gone);
}

}  // namespace
}  // namespace ll
