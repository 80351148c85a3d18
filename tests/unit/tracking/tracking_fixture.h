#pragma once
// A scene on the simulated kit for the tracking components: the kit's set-up object, then printed
// items, each with a follower whose child is the overlay content, as the main scene lays them out.
// Tests build inside an Application::BuildScope so that every reference is set before any hook
// runs. The trackers keep their state and events in the application, so each test starts clean.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "content/default_content.h"
#include "engine/app/application.h"
#include "engine/scene/scene_object.h"
#include "engine/tracking/tracked_target.h"
#include "sim/kit/sim_tracking_kit.h"
#include "tracking/smooth_ar.h"
#include "tracking/tracking_setup.h"

namespace ll {

struct TrackedItem {
  TrackedTarget* target = nullptr;  // on "NAME Target": the item as the kit tracks it
  SmoothAR* follower = nullptr;     // on "NAME"
  SceneObject* content = nullptr;   // "NAME/Content": the overlay
};

class TrackingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app.setTrackingKit(&kit);
    app.fixFrameRate(30);
  }

  // Inside a build scope, first: whatever is created after it finds the kit's cameras listed.
  void addTrackingSetup() { app.createObject("AR Session").addComponent<TrackingSetup>(); }

  // Inside a build scope. The content starts at `place`; the target stays at the origin until the
  // kit sees it.
  TrackedItem addItem(const std::string& name, Vec3 place = {}) {
    TrackedItem item;
    SceneObject& targetObject = app.createObject(name + " Target");
    item.target = &targetObject.addComponent<TrackedTarget>(name);
    SceneObject& followerObject = app.createObject(name);
    item.content = &app.createObject("Content", &followerObject);
    item.content->setPosition(place);
    item.follower = &followerObject.addComponent<SmoothAR>();
    item.follower->arTarget = *item.target;
    item.follower->arContent = *item.content;
    return item;
  }

  // The camera sees the item from the next frame on, at this pose.
  void showAt(const std::string& name, Vec3 position, Quat rotation = {}) {
    kit.show(name, sim::Pose{position, rotation});
  }

  void runFrames(int count) {
    for (int i = 0; i < count; ++i) app.runFrame();
  }
  // Frames until at least `seconds` of simulated time have passed.
  void runSeconds(double seconds) {
    const double until = app.time() + seconds - 1e-9;
    while (app.time() < until) app.runFrame();
  }

  // Log lines whose text is exactly `text`.
  std::size_t countLog(std::string_view text) {
    std::size_t count = 0;
    for (const LogLine& line : app.log().lines()) count += line.text == text ? 1 : 0;
    return count;
  }

  sim::SimTrackingKit kit;  // declared first: the application points at it until it is gone
  Application app;
};

}  // namespace ll
