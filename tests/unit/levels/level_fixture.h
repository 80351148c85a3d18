#pragma once
// Level boards and level content on the simulated kit. A board is laid out as the main scene lays
// it out: the kit's target "NAME Target", the follower "NAME" with its QR switch, and the content
// "NAME/Content" (hidden until its code is read) carrying a stand-in level controller that counts
// what the follower asks of it. Build inside an Application::BuildScope, after addTrackingSetup().

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "tracking/level_content.h"
#include "tracking/qr_tracker_levels.h"
#include "tracking/smooth_ar_level.h"
#include "unit/tracking/tracking_fixture.h"

namespace ll::test {

// Stands in for a level's controller on the board content.
class CountingLevel : public Component, public LevelContent {
  LL_COMPONENT(CountingLevel)

 public:
  int number = 1;
  int restarts = 0;
  int clears = 0;

  int levelNumber() const override { return number; }
  void ReStart() override { ++restarts; }
  void ClearAll() override { ++clears; }
};

struct LevelBoard {
  TrackedTarget* target = nullptr;
  SmoothARLevel* follower = nullptr;
  QRTrackerLevels* qrSwitch = nullptr;
  SceneObject* content = nullptr;
  CountingLevel* level = nullptr;
};

class LevelFixture : public TrackingFixture {
 protected:
  // A board whose content shows once `qrText` is read while the board is found.
  LevelBoard addBoard(const std::string& name, const std::string& qrText, Vec3 place = {}) {
    LevelBoard board;
    SceneObject& targetObject = app.createObject(name + " Target");
    board.target = &targetObject.addComponent<TrackedTarget>(name);
    SceneObject& followerObject = app.createObject(name);
    board.content = &app.createObject("Content", &followerObject);
    board.content->setPosition(place);
    board.content->setActive(false);
    board.level = &board.content->addComponent<CountingLevel>();
    board.follower = &followerObject.addComponent<SmoothARLevel>();
    board.follower->arTarget = *board.target;
    board.follower->arContent = *board.content;
    board.follower->currentLevel = 1;
    board.qrSwitch = &followerObject.addComponent<QRTrackerLevels>();
    board.qrSwitch->qrText = qrText;
    board.qrSwitch->content = *board.follower;
    return board;
  }

  std::size_t errorCount() {
    std::size_t count = 0;
    for (const LogLine& line : app.log().lines()) count += line.level == LogLevel::Error ? 1 : 0;
    return count;
  }
};

}  // namespace ll::test
