#pragma once
// Plays the states of an animator controller on one object, one layer.
//
// Starting: the animator enters the controller's default state, with every parameter at its
// default, when it is created with a controller set, or otherwise at the first update, Play or
// SetBool after one is set. Assigning another controller (or none) takes effect the same way, at the
// next update, Play or SetBool; Rebind() restarts at the default state with default parameters.
//
// Time: update() advances the state by the frame time, so a disabled animator, or one whose object
// is inactive, holds its place and resumes it when active and enabled again. State time counts from
// the moment of entry: a state entered during a frame before the animator's own update (input,
// fixed steps, components earlier in order) starts counting in that update, at 0; one entered
// later in the frame, or between frames, gets the whole frame time of the next update.
//
// Events: each pass over a clip fires each of its events once, in time order, in the update in
// which the state time reaches the event's time; an event at 0 fires in the first update after
// entry, never inside Play. A looping clip fires its events again on every pass. An event calls
// its operation on the first component of the animator's object (the animator included) that has
// one of that name, inside the guard.
//
// Clip end: the state's transitions are tried in file order and the first whose condition holds is
// taken; the time left over carries into the next state. With none, a looping clip restarts and a
// non-looping one holds its last frame, trying its transitions again at every later update (so it
// leaves once a parameter makes one match). A state of length 0 ends in the first update after
// entry. A ring of states that end without time passing goes round once per update.
//
// An event that calls Play (or Rebind, or disables the animator) ends the update's advance there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/component/component.h"

namespace ll {

class StateAnimator : public Component {
  LL_COMPONENT(StateAnimator)

 public:
  // The played list keeps at most this many names; past it the oldest tenth is dropped at once.
  static constexpr std::size_t kPlayedStatesCapacity = 100'000;
  // Clip ends one update may pass; the rest of a frame past them is skipped with an error, so a
  // clip far shorter than a frame cannot stall the frame.
  static constexpr int kMaxClipEndsPerUpdate = 1000;

  std::shared_ptr<const AnimatorController> controller;

  StateAnimator() = default;
  // A copy plays the same state at the same time; its played list starts empty.
  StateAnimator(const StateAnimator& other);

  // Enters `state` at its start and appends it to the played list. An unknown name, or no
  // controller, is logged as an error and changes nothing.
  void Play(const std::string& state);
  // Sets a parameter; an unknown name, or no controller, is logged as an error and changes nothing.
  void SetBool(const std::string& name, bool value);
  // A parameter's value (its default before the animator starts); an unknown name is logged as an
  // error and reads false.
  bool GetBool(const std::string& name) const;
  // Restarts at the controller's default state with every parameter at its default; with no
  // controller nothing plays afterwards. The played list is kept.
  void Rebind();

  // The clip playing on layer 0; none when nothing plays.
  std::optional<std::string> currentClipName() const;
  std::optional<std::string> currentStateName() const;
  // Seconds into the current state (its length while a finished clip holds its last frame).
  double stateTime() const { return playback_.time; }
  // Names passed to Play, oldest first, append-only. A reader keeping a cursor into it counts
  // across drops with playedStatesDropped() + index.
  const std::vector<std::string>& playedStates() const { return played_; }
  std::size_t playedStatesDropped() const { return playedDropped_; }

  void onCreated() override;
  void update() override;
  // controller, currentState, currentClip, stateTime, each parameter under its own name (a
  // parameter named like another member is hidden by it), enabled; operations Play and Rebind.
  void describe(Members& m) override;

 private:
  struct Playback {
    std::shared_ptr<const AnimatorController> bound;  // the controller being played; none: nothing plays
    std::vector<bool> parameters;                     // bound's parameters, by index
    std::size_t state = 0;
    double time = 0;
    std::size_t nextEvent = 0;      // the first event of the current pass not yet fired
    std::uint64_t entryFrame = 0;   // the frame in which the current state was entered
    std::uint64_t entrySerial = 0;  // counts entries, so an advance sees a Play made by an event
  };

  // Binds to `controller` if it is not the one playing; false when there is none.
  bool ensureBound();
  void bind();
  void enterState(std::size_t index);
  void advance(double seconds);
  std::optional<std::size_t> takenTransition(const AnimatorState& state) const;
  void fire(const AnimatorEvent& event, const AnimatorState& state);
  std::optional<bool> parameter(const std::string& name) const;
  std::string controllerLabel() const;

  Playback playback_;
  std::vector<std::string> played_;
  std::size_t playedDropped_ = 0;
};

}  // namespace ll
