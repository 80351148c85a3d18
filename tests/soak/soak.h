#pragma once
// The randomized soak: a generated session played on the default content through the session
// runner, with the application's promises checked after every frame:
//   - no exception reached the engine's guard: no log line of level Error;
//   - every log line is one line, whatever a QR code or a file put into it;
//   - no key the scene asks for is missing from the localization sheet;
//   - a QR text the camera carried is, right after the camera's events, CurrentQRCode exactly;
//   - at most one ghost card exists, and only while a registry page is in view;
//   - a card or page dialog that is animating (`process`) is open (`isOpened`);
//   - every running routine belongs to a live component;
//   - a generated line always runs (the runner never stops) and the application never quits;
//   - what the scene holds at rest (objects, components, routines, tweens, subscribers) does not
//     grow over the second half of the run (the last quarter's floor against the third's);
//   - the process's resident memory grows over the second half of the run by no more than 1%,
//     beyond what the log and the played lists gained (in runs of 300,000 frames or more, and not
//     under AddressSanitizer).
// What grows by design is measured and reported, not bounded: the log, the animators' played
// lists, and a trail's points while it runs.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "content/default_content.h"

namespace ll::soak {

struct SoakOptions {
  std::uint64_t seed = 1;
  long frames = 3000;
  std::string recordPath;       // when set, the generated session is written there as it runs
  long sampleEvery = 50;        // frames between samples of what the scene holds
  std::size_t keepViolations = 20;  // distinct messages kept; every violation is counted
  // Resident memory is checked only in runs at least this long: a shorter one is still warming up
  // (the first board built, the first tweens pooled), and its figure is reported alone.
  long residentCheckFrom = 300'000;
};

// What the scene holds at one moment. The first group must stay bounded; the second grows by design.
struct Holdings {
  std::size_t objects = 0;      // live objects and components in the registry
  std::size_t components = 0;
  std::size_t routines = 0;
  std::size_t tweens = 0;       // running tweens and sequences
  std::size_t tweenPool = 0;    // slots ever needed at once
  std::size_t subscribers = 0;  // callbacks on the shared events, and the owner dialogs' list
  std::size_t logLines = 0;     // by design
  std::size_t playedStates = 0;  // by design
  std::size_t trailPoints = 0;  // by design, while a trail runs
};

struct SoakReport {
  std::uint64_t seed = 0;
  long frames = 0;
  long lines = 0;                // session lines generated and run
  long commands = 0;             // of which camera and user commands (the rest are waits)
  double simulatedSeconds = 0;
  std::vector<std::pair<std::string, long>> kinds;  // what the generator chose, by kind
  long qrChecked = 0;            // camera texts checked against CurrentQRCode
  long ghostsSeen = 0;           // frames with a ghost card
  long dialogsOpenFrames = 0;    // frames with a card or page dialog open
  std::size_t logLinesWritten = 0;
  std::size_t statesPlayed = 0;  // distinct states the scene's animators played or passed through...
  std::size_t statesKnown = 0;   // ...of all the states of their controllers
  std::vector<std::string> statesNotPlayed;  // "Controller.State", never reached
  long violations = 0;
  // Each distinct violation once, with how often it happened and where it happened first:
  // "frame N (line L: TEXT): what".
  struct Violation {
    std::string what;
    std::string first;
    long count = 0;
  };
  std::vector<Violation> distinctViolations;
  std::vector<std::string> unreachableControls;
  // Resident memory at the run's half and at its end, and what the log and the played lists held
  // then; `residentChecked` is false where the figure means nothing (under AddressSanitizer).
  std::size_t residentAtHalf = 0, residentAtEnd = 0;
  std::size_t byDesignAtHalf = 0, byDesignAtEnd = 0;
  bool residentChecked = false;
  // The least and the most held in each quarter of the run.
  Holdings floor[4], peak[4], atEnd;
};

SoakReport runSoak(const content::ContentFiles& content, const SoakOptions& options);
void printReport(const SoakReport& report, std::ostream& out);

}  // namespace ll::soak
