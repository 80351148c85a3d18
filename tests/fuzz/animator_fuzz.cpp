// Animator controllers are edited by authors: any text is either a controller whose every
// reference resolves (so StateAnimator indexes it without checks), or one AnimatorFileError naming
// a line of it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/anim/animator_controller.h"
#include "tests/fuzz/fuzz_check.h"

using namespace ll;

// Feeds the bytes to the animator parser and aborts the run when a property of the result fails.
// Refused text has only its error checked. Accepted text is walked state by state, to prove that
// names lead back to their own positions and that stored indices are in range and agree with the
// names kept beside them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "fuzz.anim";
  const int lines = fuzz::countLines(text);
  std::optional<AnimatorController> parsed;
  try {
    parsed = AnimatorController::parse(text, file);
  } catch (const AnimatorFileError& e) {
    fuzz::checkRefusal(e, text, file, 0, lines);
    return 0;
  }
  const AnimatorController& controller = *parsed;
  LL_FUZZ_CHECK(!controller.name().empty(), "a controller without a name");
  LL_FUZZ_CHECK(controller.line() >= 1 && controller.line() <= lines, "controller line");
  const auto& states = controller.states();
  const auto& parameters = controller.parameters();
  // A controller with no states fails here too, since no index is below 0.
  LL_FUZZ_CHECK(controller.defaultStateIndex() < states.size(), "the default state is out of range");
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    // Two parameters of one name would fail: a lookup cannot return both 1 and 3.
    LL_FUZZ_CHECK(controller.parameterIndex(parameters[p].name) == p, parameters[p].name);
  }
  for (std::size_t s = 0; s < states.size(); ++s) {
    const AnimatorState& state = states[s];
    LL_FUZZ_CHECK(controller.stateIndex(state.name) == s, state.name);
    LL_FUZZ_CHECK(!state.clip.empty(), state.name);
    LL_FUZZ_CHECK(std::isfinite(state.length) && state.length >= 0, state.name);
    // Starting at 0 rejects a negative first time. Equal times pass: with length 1, events at 0.5,
    // 0.5, 1 hold, but 0.5, 0.2 fails.
    double previous = 0;
    for (const AnimatorEvent& event : state.events) {
      LL_FUZZ_CHECK(event.time >= previous && event.time <= state.length, state.name + " " + event.operation);
      LL_FUZZ_CHECK(!event.operation.empty(), state.name);
      previous = event.time;
    }
    for (const AnimatorTransition& transition : state.transitions) {
      LL_FUZZ_CHECK(transition.targetIndex < states.size(), transition.target);
      // The range check must come first, because this one indexes with the value.
      LL_FUZZ_CHECK(states[transition.targetIndex].name == transition.target, transition.target);
      if (transition.when) {
        LL_FUZZ_CHECK(transition.when->parameterIndex < parameters.size(), transition.when->parameter);
        LL_FUZZ_CHECK(parameters[transition.when->parameterIndex].name == transition.when->parameter,
                      transition.when->parameter);
      }
    }
  }
  return 0;
}
