#pragma once
// A seeded generator of session lines over the default content: the camera finding, moving and
// losing every printed item (short drop-outs that must change nothing and long ones that must),
// QR texts right, unknown and hostile, taps and toggles on every control the scene offers, and
// waits from one frame to several seconds. The same seed and the same scene give the same
// session, line for line, on every machine.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tests/soak/scene_catalogue.h"

namespace ll::soak {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform in [0, n); n > 0.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // Uniform in [low, high).
  double uniform(double low, double high);
  bool chance(double p) { return uniform(0, 1) < p; }
  template <class T>
  const T& pick(const std::vector<T>& from) {
    return from[below(from.size())];
  }

 private:
  std::uint64_t state_;
};

// QR texts no printed item carries, each chosen to break something that trusts camera input:
// empty, one byte, NUL bytes, invalid UTF-8, line ends, terminal escape sequences, up to 64 KiB.
std::vector<std::string> hostileQrTexts();
// Random bytes of every value, of a length from 1 byte to 64 KiB (mostly short).
std::string randomHostileText(Random& random);

class SessionGenerator {
 public:
  explicit SessionGenerator(std::uint64_t seed);

  // The next line of the session, as it would be written in a session file, given the scene as
  // the catalogue sees it now. Never `key escape`: the back key ends the run.
  std::string next(const SceneCatalogue& catalogue);

  // The kinds of command generated so far ("show", "tap", "qr hostile", ...), with their counts.
  const std::vector<std::pair<std::string, long>>& counts() const { return counts_; }

 private:
  // Where a tap or toggle looks for a control a user could press now.
  enum class Scope { Focus, Screen, FocusOrScreen, Anything };

  void startEpisode(const SceneCatalogue& catalogue);
  std::string played(const SceneCatalogue& catalogue);
  std::string anything(const SceneCatalogue& catalogue);
  std::string show(const std::string& target);
  std::string pose();
  std::string qr();
  std::string wait();
  std::string control(const SceneCatalogue& catalogue, bool toggle, Scope scope);
  std::string codeOf(const std::string& target) const;
  const Control& leastPressed(const std::vector<const Control*>& from);
  void count(const std::string& kind);

  Random random_;
  std::deque<std::string> queued_;  // lines decided ahead: a drop-out's wait and return, an episode's start
  std::string focus_;               // the item this stretch of the session is about
  bool playing_ = false;            // the stretch plays the item as a user would
  long untilNextEpisode_ = 0;
  std::map<std::string, long> pressed_;  // taps and toggles so far, by the node's path
  std::vector<std::pair<std::string, long>> counts_;
};

}  // namespace ll::soak
