#pragma once
// Tweens: values animated towards an end value over a duration, advanced once per frame at frame
// step 7 (Application::tweens().update(dt)).
//
//   app.tweens().moveLocal(object, {0, 1, 0}, 0.5).onComplete([&] { ... });
//   app.tweens().fade(image, 0.4f, 0.5).ease(Ease::Linear);
//   auto seq = app.tweens().sequence();
//   seq.append(app.tweens().scale(object, {2, 2, 1}, 0.3)).appendInterval(0.2).join(...);
//
// Timing. A tween reads its start value when it is created (a tween in a sequence: when the
// sequence reaches it) and first advances in the next update(dt), which for a tween created in a
// frame's hooks is that frame's tween step. Each update adds dt to its elapsed time; it completes
// in the first update in which the elapsed time reaches the duration (within kTimeTolerance),
// leaving the value exactly the end value, and then runs its completion callback. A duration of 0
// (or less) therefore completes in the next update, in the same frame when it was asked for from a
// hook or a routine. Tweens advance in creation order.
//
// Callbacks (onComplete, and the getter and setter of a value tween run from update) run inside the
// guard: an escaping exception is written to the log as an error and the update goes on. The log is
// the one given to setLog, else the application log of the target's registry; with neither the
// exception propagates out of update() (the runner stays consistent).
//
// Targets are held through Ref<>: a tween whose object or component has been destroyed ends
// silently at its next update, without its callback and without a log line. Targets must have
// been created through the application (an unregistered target reads as destroyed).
//
// Handles (Tween, Sequence) are small values: a slot index and the slot's generation. Once the
// tween ends its slot is recycled under a new generation, so a stale handle reads inactive and
// every operation on it is a no-op. A handle must not outlive its runner.
//
// Storage is one contiguous pool of slots reused across tweens plus an index list; once the pool
// has grown to the peak number of tweens, update() allocates nothing, and neither does creating a
// tween whose callbacks fit in a std::function without allocating (a lambda capturing a pointer or
// two). Each slot is split in a hot part, the one cache line that update() touches per tween, and
// the rest.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/tween/ease.h"

namespace ll {

class Image;
class Log;
class SceneObject;
class Sprite;
class TextLabel;
class TweenRunner;

// A slot of the runner's pool and the generation the slot had when the tween was made. Generation
// 0 is never given out, so a default id names no tween.
struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

// A handle to one tween. Default-constructed it names none.
class Tween {
 public:
  Tween() = default;

  // Running (or waiting in a sequence), neither completed nor killed, and its target still there
  // as far as the last update saw.
  bool isActive() const;
  // The shape of the progress from the next update on (default: Ease::OutQuad).
  Tween& ease(Ease shape);
  // Runs once, at completion, inside the guard; never after kill() or for a destroyed target.
  // Replaces a callback set before. A no-op on an inactive tween.
  Tween& onComplete(std::function<void()> callback);
  // Ends the tween where it is, without completing it: its value stays as the last update left
  // it and its completion callback does not run. Killing a tween that has already completed or
  // been killed (or a stale handle) is a no-op. A tween in a sequence leaves the sequence's timing
  // unchanged.
  void kill();
  // Seconds; 0 for an inactive tween.
  double duration() const;

  TweenId id() const { return id_; }
  friend bool operator==(const Tween&, const Tween&) = default;

 private:
  friend class TweenRunner;
  friend class Sequence;
  Tween(TweenRunner* runner, TweenId id) : runner_(runner), id_(id) {}
  TweenRunner* runner_ = nullptr;
  TweenId id_;
};

// A handle to a sequence: tweens on one timeline, each started (and its start value read) when the
// timeline reaches it. The sequence completes when its whole duration has passed, after the
// callbacks of the tweens that complete in that update, and then runs its own callback.
//
// Build it before its first update (in the frame that created it); append, join and
// appendInterval on a sequence that has already advanced throw std::logic_error. A sequence holds
// plain tweens only (no nested sequences).
class Sequence {
 public:
  Sequence() = default;

  // Puts `tween` at the end of the timeline: it starts when everything added before has ended.
  // The tween stops running on its own and runs only as part of this sequence. A tween that is no
  // longer active is left out. Throws std::logic_error for a tween of another runner, one already
  // in a sequence, or one that has already advanced.
  Sequence& append(Tween tween);
  // Starts `tween` together with the item added last (tween or interval), or at 0 when there is
  // none. Same rules as append.
  Sequence& join(Tween tween);
  // A pause of `seconds` at the end of the timeline.
  Sequence& appendInterval(double seconds);
  // Runs once when the sequence completes, inside the guard; never after kill().
  Sequence& onComplete(std::function<void()> callback);
  // Ends the sequence and every tween in it where they are, running no completion callback.
  // Killing a sequence that has completed or been killed (or a stale handle) is a no-op.
  void kill();
  bool isActive() const;
  // The length of the timeline so far, seconds; 0 for an inactive sequence.
  double duration() const;

  TweenId id() const { return id_; }
  friend bool operator==(const Sequence&, const Sequence&) = default;

 private:
  friend class TweenRunner;
  Sequence(TweenRunner* runner, TweenId id) : runner_(runner), id_(id) {}
  TweenRunner* runner_ = nullptr;
  TweenId id_;
};

class TweenRunner {
 public:
  static constexpr double kTimeTolerance = 1e-6;

  TweenRunner() = default;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;
  ~TweenRunner();

  // The log guarded callbacks write escaping exceptions to (the application's).
  void setLog(Log* log) { log_ = log; }

  // --- scene objects (local pose) ---------------------------------------------------------------
  // Straight to `end`.
  Tween moveLocal(SceneObject& object, Vec3 end, double duration);
  // To `end` in `hops` hops of `height` (along local +Y, above the straight line), the ease shaping
  // the whole path. With `snapping` every position on the way is rounded to whole units; the end
  // is `end` exactly.
  Tween jumpLocal(SceneObject& object, Vec3 end, float height, int hops, double duration,
                  bool snapping = false);
  // To the rotation of these Euler angles (degrees, as setLocalEulerAngles), the shortest way.
  Tween rotateLocal(SceneObject& object, Vec3 endEulerDegrees, double duration);
  // Local scale to `end`.
  Tween scale(SceneObject& object, Vec3 end, double duration);

  // --- UI and sprites ---------------------------------------------------------------------------
  // color.a to `alpha`; the other channels are left alone.
  Tween fade(Image& image, float alpha, double duration);
  Tween fade(TextLabel& label, float alpha, double duration);
  Tween fade(Sprite& sprite, float alpha, double duration);
  // The whole colour, alpha included.
  Tween color(Image& image, Color end, double duration);
  Tween color(TextLabel& label, Color end, double duration);
  Tween color(Sprite& sprite, Color end, double duration);
  // Image::fillAmount to `amount`.
  Tween fill(Image& image, float amount, double duration);

  // --- anything ---------------------------------------------------------------------------------
  // A float read with `get` (at creation) and written with `set` every update. The first form
  // never ends on its own account; the second ends silently once `owner` is destroyed.
  Tween value(std::function<float()> get, std::function<void(float)> set, float end, double duration);
  Tween value(Object& owner, std::function<float()> get, std::function<void(float)> set, float end,
              double duration);

  // An empty sequence; fill it with append, join and appendInterval.
  Sequence sequence();

  // Kills (as Tween::kill) every active tween whose target is `target` itself, also inside
  // sequences (which go on). Tweens of its components or children are not touched. Returns how
  // many were killed.
  std::size_t killTweensOf(const Object& target);
  // Kills every tween and sequence.
  void killAll();

  // Frame step 7: advances every tween and sequence that existed when the call began by dt and
  // runs the completion callbacks due. Not reentrant: a call from inside a callback throws
  // std::logic_error.
  void update(double dt);

  // The live top-level entries: each running tween counts one, and each running sequence counts
  // one whatever it holds (the tweens in a sequence are not counted on their own).
  std::size_t activeCount() const;
  // Slots in the pool, live or free (for tests and benchmarks).
  std::size_t poolSize() const { return slots_.size(); }

 private:
  friend class Tween;
  friend class Sequence;

  enum class Kind : std::uint8_t { Move, Jump, Rotate, Scale, Alpha, Color, Fill, Value, Sequence };
  // Node: a SceneObject; Owner: any object, only watched for destruction (value tweens).
  enum class TargetType : std::uint8_t { None, Node, Owner, Image, TextLabel, Sprite };
  enum class Phase : std::uint8_t { Free, Alive, Ended };
  // What update() does with a slot, kept in step with its phase, kind and sequence flag so that
  // the per-frame pass decides with one byte: Skip (not running on its own), Sequence, or Advance
  // (advanceTo).
  enum class Step : std::uint8_t { Skip, Sequence, Advance };

  struct SequenceEntry {
    std::uint32_t slot = 0;
    double start = 0;
  };

  // A slot is kept in two parts, in two arrays indexed alike. Hot is what update() reads and
  // writes for every tween in every frame, one cache line per slot, so that a frame's pass over
  // N tweens touches N lines of it (and each target) and nothing else for moves, scales, fades and
  // fills. Slot holds the rest (the handle's generation, callbacks, hops, rotations, colours, a
  // sequence's timeline), which update() reads for the other kinds and for a tween's last step.
  struct alignas(64) Hot {
    double elapsed = 0;
    double duration = 0;
    Ref<Object> target;
    // Move, jump, scale: the start and end position or scale. Rotate: `to` is the end Euler angles.
    // Alpha, fill and value tweens keep their start and end floats in from.x and to.x.
    Vec3 from, to;
    Phase phase = Phase::Free;
    Kind kind = Kind::Move;
    TargetType targetType = TargetType::None;
    Ease ease = kDefaultEase;
    bool advanced = false;    // has been through an update
    bool inSequence = false;  // held by a sequence, which runs it
    Step step = Step::Skip;   // restep() after changing phase, kind or inSequence
  };
  static_assert(sizeof(Hot) == 64, "one cache line per tween for the per-frame pass");

  struct Slot {
    std::uint32_t generation = 1;
    bool started = false;  // start values read
    bool snapping = false;
    int hops = 0;
    float height = 0;
    Registry* registry = nullptr;  // the target's, for the application log
    Quat fromRot, toRot;
    Color fromColor, toColor;
    std::function<void()> onComplete;
    std::function<float()> getter;
    std::function<void(float)> setter;
    // Sequences only.
    std::vector<SequenceEntry> entries;
    double lastInsert = 0;
  };

  // --- pool -------------------------------------------------------------------------------------
  std::uint32_t allocate(Kind kind, double duration);
  void release(std::uint32_t index);
  Slot* live(TweenId id);
  const Slot* live(TweenId id) const;
  Tween make(Kind kind, TargetType type, Object& target, double duration);
  // A fade, colour or fill tween of a component.
  Tween makePaint(Kind kind, TargetType type, Object& target, double duration, float toFloat, Color toColor);

  // --- running ----------------------------------------------------------------------------------
  // Reads the start value of the tween in `index`; false when its target is gone (or, for a value
  // tween, its getter threw). The getter of a value tween runs guarded.
  bool captureStart(std::uint32_t index);
  // Puts the tween in `index` at `elapsed` seconds into its run, completing it when that reaches
  // its duration.
  void advanceTo(std::uint32_t index, double elapsed);
  static void restep(Hot& hot);
  // The colour a fade or colour tween paints on its target (an image, a text label or a sprite).
  static Color& colorOf(TargetType type, Object& target);
  void advanceSequence(std::uint32_t index, double dt);
  void complete(std::uint32_t index);
  void endSilently(std::uint32_t index);
  void killIndex(std::uint32_t index);
  void compact();
  Object* targetOf(std::uint32_t index) const;
  Log* logFor(std::uint32_t index) const;
  // Runs `body` under the guard of the slot's log; `what` names the callback for the log line.
  template <class F>
  void guardedRun(std::uint32_t index, const char* what, F&& body);
  void addToSequence(TweenId sequence, Tween tween, bool join);

  std::vector<Hot> hot_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;   // reserved to the pool size, so freeing never allocates
  std::vector<std::uint32_t> order_;  // top-level entries in creation order
  Log* log_ = nullptr;
  bool updating_ = false;
  // Set when an entry of order_ ended or went into a sequence since the last compaction: an
  // update in which nothing ended skips the second pass over every entry.
  bool compactDue_ = false;
};

}  // namespace ll
