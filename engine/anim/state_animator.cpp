/*
 * Plays an animator controller by moving one Playback record through its states. Play, SetBool and
 * update first bind that record to the current controller, and enterState is where a state begins.
 * update hands the frame time to advance, which fires due events through fire, asks
 * takenTransition for the next state at a clip's end, and loops until the time is used up. An
 * event's operation can call back into this object, so entrySerial tells advance whether the state
 * it was working on has been left or restarted.
 */
#include "engine/anim/state_animator.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/guard.h"
#include "engine/scene/scene_object.h"

namespace ll {

namespace {
// Frame times are sums of 1/rate: an event at 0.5 s must fire on the 15th frame at 30 fps.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// playback_ is copied whole, nextEvent included, so the copy does not fire again the events the
// original already fired in this pass.
StateAnimator::StateAnimator(const StateAnimator& other)
    : Component(other), controller(other.controller), playback_(other.playback_) {}

// --- control ------------------------------------------------------------------------------------

void StateAnimator::Play(const std::string& state) {
  if (!ensureBound()) {
    log().error(debugName() + ": cannot play '" + state + "': no controller is set");
    return;
  }
  std::optional<std::size_t> index = playback_.bound->stateIndex(state);
  if (!index) {
    log().error(debugName() + ": no state '" + state + "' in controller " + controllerLabel());
    return;
  }
  // Dropping a tenth at once keeps the shifting of the vector rare: at 100,000 names 10,000 go,
  // and the next drop is 10,000 plays away. playedDropped_ grows by the same number, so a reader's
  // cursor still adds up.
  if (played_.size() >= kPlayedStatesCapacity) {
    const std::size_t drop = std::max<std::size_t>(1, kPlayedStatesCapacity / 10);
    played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(drop));
    playedDropped_ += drop;
  }
  played_.push_back(state);
  enterState(*index);
}

void StateAnimator::SetBool(const std::string& name, bool value) {
  if (!ensureBound()) {
    log().error(debugName() + ": cannot set '" + name + "': no controller is set");
    return;
  }
  std::optional<std::size_t> index = playback_.bound->parameterIndex(name);
  if (!index) {
    log().error(debugName() + ": no parameter '" + name + "' in controller " + controllerLabel());
    return;
  }
  // Only stores the value. Transitions read it when advance next reaches a clip's end, so setting
  // a parameter does not cut the current clip short.
  playback_.parameters[*index] = value;
}

bool StateAnimator::GetBool(const std::string& name) const {
  if (std::optional<bool> value = parameter(name)) return *value;
  log().error(debugName() + (controller ? ": no parameter '" + name + "' in controller " + controllerLabel()
                                        : ": cannot read '" + name + "': no controller is set"));
  return false;
}

void StateAnimator::Rebind() {
  if (controller) {
    bind();
  } else {
    // The serial goes on counting instead of returning to 0, so an advance that is running sees
    // that its state is gone and stops before using the emptied playback_.
    playback_ = Playback{nullptr, {}, 0, 0, 0, 0, playback_.entrySerial + 1};
  }
}

// --- state --------------------------------------------------------------------------------------

std::optional<std::string> StateAnimator::currentClipName() const {
  if (!playback_.bound) return std::nullopt;
  return playback_.bound->states()[playback_.state].clip;
}

std::optional<std::string> StateAnimator::currentStateName() const {
  if (!playback_.bound) return std::nullopt;
  return playback_.bound->states()[playback_.state].name;
}

std::optional<bool> StateAnimator::parameter(const std::string& name) const {
  // Looks in the assigned controller, not the bound one, so a newly assigned controller can be
  // read before anything binds it. None means either no controller or no such name.
  if (!controller) return std::nullopt;
  std::optional<std::size_t> index = controller->parameterIndex(name);
  if (!index) return std::nullopt;
  // Before the animator starts on this controller it reads as the controller's default.
  if (playback_.bound != controller) return controller->parameters()[*index].defaultValue;
  return static_cast<bool>(playback_.parameters[*index]);
}

std::string StateAnimator::controllerLabel() const {
  // Needs a bound or an assigned controller; with neither, this would dereference null.
  const AnimatorController& shown = playback_.bound ? *playback_.bound : *controller;
  return "'" + shown.name() + "' (" + shown.file() + ")";
}

bool StateAnimator::ensureBound() {
  // Two null pointers also compare equal, which gives false without a rebind. If the controller
  // was taken away, Rebind clears playback_ and the result is false as well.
  if (playback_.bound == controller) return playback_.bound != nullptr;
  Rebind();
  return playback_.bound != nullptr;
}

void StateAnimator::bind() {
  // controller must be set here. The parameters are rebuilt in the controller's order because
  // conditions index them by position.
  playback_.bound = controller;
  playback_.parameters.clear();
  for (const AnimatorParameter& p : controller->parameters()) playback_.parameters.push_back(p.defaultValue);
  enterState(controller->defaultStateIndex());
}

void StateAnimator::enterState(std::size_t index) {
  playback_.state = index;
  playback_.time = 0;
  playback_.nextEvent = 0;
  // Lets update tell a state entered earlier in this same frame, which advances by 0, from one
  // entered in a previous frame.
  playback_.entryFrame = app().frameCount();
  ++playback_.entrySerial;
}

// --- advancing ----------------------------------------------------------------------------------

void StateAnimator::onCreated() {
  // For a copy whose playback is already bound to the same controller this does nothing, so the
  // copied state and time survive creation.
  if (controller) ensureBound();
}

void StateAnimator::update() {
  if (!ensureBound()) return;
  // A state entered earlier in this frame starts counting now (see the header).
  advance(playback_.entryFrame == app().frameCount() ? 0.0 : app().deltaTime());
}

void StateAnimator::advance(double seconds) {
  // Held for the whole advance: an event may replace the controller and drop the last other owner.
  const std::shared_ptr<const AnimatorController> playing = playback_.bound;
  const std::vector<AnimatorState>& states = playing->states();
  // Indexed like states; empty means that time has passed since the last instant end.
  std::vector<bool> endedInstantly;  // states whose end this update passed without time passing
  int clipEnds = 0;
  double remaining = seconds;
  for (;;) {
    const AnimatorState& state = states[playback_.state];
    const std::uint64_t serial = playback_.entrySerial;
    const double start = playback_.time;
    const double target = start + remaining;

    while (playback_.nextEvent < state.events.size() &&
           state.events[playback_.nextEvent].time <= target + kTimeTolerance) {
      // The index moves on before the operation runs. If the event disables the animator, it is
      // not fired again on resuming; if it calls Play, the new state's nextEvent of 0 is left
      // alone.
      const AnimatorEvent& event = state.events[playback_.nextEvent++];
      // The operation sees stateTime at its own event's time, not at the end of the frame; max
      // keeps the time from running backwards.
      playback_.time = std::max(playback_.time, event.time);
      fire(event, state);
      if (playback_.entrySerial != serial || !isActiveAndEnabled()) return;
    }
    if (target + kTimeTolerance < state.length) {
      playback_.time = std::max(playback_.time, target);  // an event just past target set it already
      return;
    }

    // The clip's end.
    playback_.time = state.length;
    // With length 1 and target 1.1, 0.1 s carries into the next state. The max covers a clip that
    // ended within the tolerance, with target just below length.
    remaining = std::max(0.0, target - state.length);
    std::optional<std::size_t> next = takenTransition(state);
    if (!next) {
      // The time stays at length, so the next update comes straight back here with no events left
      // and tries the transitions again.
      if (!state.loop) return;  // holds its last frame
      next = playback_.state;
    }
    // Measures the time spent in this state during this update, not the clip's length: a held
    // state that leaves at last starts at its end and counts as instant.
    if (state.length - start > kTimeTolerance) {
      endedInstantly.clear();
    } else {
      endedInstantly.resize(states.size());
      endedInstantly[playback_.state] = true;
    }
    // For A to B to A, both of length 0: A is marked, then B, and B's next state A is already
    // marked. A is still entered, and its events wait for the next update.
    const bool ringClosed = !endedInstantly.empty() && endedInstantly[*next];
    enterState(*next);
    if (ringClosed) return;
    // A looping clip of 0.00001 s at 30 fps would end about 3,333 times a frame; the count stops
    // it at 1,000 and drops the time left.
    if (++clipEnds >= kMaxClipEndsPerUpdate) {
      // Once for each clip: a clip that short ends this often in every frame of every animator.
      log().writeOnce(LogLevel::Error, "clip ends: " + controllerLabel() + "/" + state.name,
                      debugName() + ": " + std::to_string(kMaxClipEndsPerUpdate) +
                          " clip ends in one frame in controller " + controllerLabel() + ", state '" +
                          state.name + "' (is a clip far shorter than a frame?); the rest of each such frame is skipped");
      return;
    }
  }
}

std::optional<std::size_t> StateAnimator::takenTransition(const AnimatorState& state) const {
  // A transition without a condition matches at once, so those listed after it are not reached.
  for (const AnimatorTransition& transition : state.transitions) {
    if (!transition.when || playback_.parameters[transition.when->parameterIndex] == transition.when->value) {
      return transition.targetIndex;
    }
  }
  return std::nullopt;
}

void StateAnimator::fire(const AnimatorEvent& event, const AnimatorState& state) {
  // Copies: the operation may replace the controller these point into.
  const std::string operation = event.operation;
  const Value argument = event.argument;
  const std::string stateName = state.name;
  const std::string where = debugName() + ", event '" + operation + "' of state '" + stateName + "'";
  guarded(log(), where, [&] {
    // Declared outside the loop because found points into it; it is emptied for each component so
    // that a match belongs to the component just described.
    Members members;
    const Member* found = nullptr;
    for (const auto& component : object().components()) {
      members = Members();
      component->describe(members);
      if ((found = members.findOperation(operation))) break;
    }
    if (!found) {
      log().error(debugName() + ": no component of '" + object().name() + "' has the operation '" +
                  operation + "' (event of state '" + stateName + "')");
      return;
    }
    found->call(argument);
  });
}

// --- members ------------------------------------------------------------------------------------

void StateAnimator::describe(Members& m) {
  m.property("controller", [this] { return controller ? Value(controller->name()) : Value(); });
  m.property("currentState", [this] { return Value(currentStateName()); });
  m.property("currentClip", [this] { return Value(currentClipName()); });
  m.property("stateTime", [this] { return Value(stateTime()); });
  if (controller) {
    // The property list reflects the controller assigned at this moment. Each getter keeps its own
    // copy of the name and looks it up when read, giving none if a later controller lacks it.
    for (const AnimatorParameter& p : controller->parameters()) {
      m.property(p.name, [this, name = p.name] {
        std::optional<bool> value = parameter(name);
        return value ? Value(*value) : Value();
      });
    }
  }
  m.property("enabled", [this] { return Value(enabled()); });
  m.operation("Play", this, &StateAnimator::Play);
  m.operation("Rebind", this, &StateAnimator::Rebind);
}

}  // namespace ll
