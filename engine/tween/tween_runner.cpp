/*
 * Runs tweens and sequences from a pool of reusable slots. A creating call takes a slot, records
 * the start and end values and returns a handle of index and generation; update() then walks the
 * top-level list, and advanceTo() writes each new value to the target. Sequences drive their own
 * members, which update() skips. Ending a tween only marks it, and compact() frees the slots after
 * the walk. User callbacks may create tweens and so move the slot arrays, which is why references
 * into them are not used after such a call.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/guard.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"

namespace ll {

namespace {

// Negative and NaN durations and steps count as 0.
double nonNegative(double seconds) { return seconds > 0 ? seconds : 0.0; }

float lerpFloat(float from, float to, float t) { return from + (to - from) * t; }

// Channel by channel and unclamped, so that an overshooting ease overshoots.
Color lerpColor(Color from, Color to, float t) {
  return {lerpFloat(from.r, to.r, t), lerpFloat(from.g, to.g, t), lerpFloat(from.b, to.b, t),
          lerpFloat(from.a, to.a, t)};
}

// Constant angular speed from a to b the shortest way round, t unclamped (an overshooting ease
// turns past b).
Quat slerpUnclamped(Quat a, Quat b, float t) {
  // A quaternion and its negative are the same rotation; flipping b when the dot product is
  // negative picks the shorter way round.
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  // This is the turn from a to b seen in a's own frame, so the partial step is multiplied on the
  // right of a.
  const Quat rel = normalized(inverse(a) * b);  // w = cos(half angle) >= 0
  const double vx = rel.x, vy = rel.y, vz = rel.z;
  const double sinHalf = std::sqrt(vx * vx + vy * vy + vz * vz);
  // For almost equal rotations the division by sinHalf below would be unstable, so the components
  // are interpolated directly.
  if (sinHalf < 1e-7) return normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                         a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  // Scales the half angle by t: for a 90 degree turn the half angle is 45, and t = 0.5 makes it
  // 22.5, which is a turn of 45 degrees.
  const double half = std::atan2(sinHalf, static_cast<double>(rel.w)) * t;
  const double s = std::sin(half) / sinHalf;
  const Quat step{static_cast<float>(vx * s), static_cast<float>(vy * s), static_cast<float>(vz * s),
                  static_cast<float>(std::cos(half))};
  return normalized(a * step);
}

// Height of the hops above the straight line, as a fraction of the jump height: a parabola per
// hop, 0 where each hop starts and ends and 1 at its middle.
float hopOffset(float progress, int hops) {
  if (hops <= 0) return 0;
  // With two hops, progress 0.25 gives x = 0.5 and the peak value 1; progress 0.5 gives x = 1,
  // phase 0 and height 0. The clamp keeps an overshooting ease from starting an extra hop.
  const float x = clamp01(progress) * static_cast<float>(hops);
  const float phase = x - std::floor(x);
  return 4 * phase * (1 - phase);
}

Vec3 rounded(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

}  // namespace

// --- handles ------------------------------------------------------------------------------------

bool Tween::isActive() const { return runner_ && runner_->live(id_); }

// A handle whose tween has ended is ignored here, as in the other handle methods, so calls can be
// chained without checking. A change made midway reshapes the rest of the run from the next step
// on.
Tween& Tween::ease(Ease shape) {
  if (runner_ && runner_->live(id_)) runner_->hot_[id_.index].ease = shape;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
  if (runner_) {
    if (auto* slot = runner_->live(id_)) slot->onComplete = std::move(callback);
  }
  return *this;
}

// The target stays at the value it had reached, and the completion callback does not run.
void Tween::kill() {
  if (runner_ && runner_->live(id_)) runner_->killIndex(id_.index);
}

double Tween::duration() const {
  if (!runner_ || !runner_->live(id_)) return 0;
  return runner_->hot_[id_.index].duration;
}

Sequence& Sequence::append(Tween tween) {
  if (runner_) runner_->addToSequence(id_, tween, false);
  return *this;
}

Sequence& Sequence::join(Tween tween) {
  if (runner_) runner_->addToSequence(id_, tween, true);
  return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
  if (!runner_) return *this;
  auto* slot = runner_->live(id_);
  if (!slot) return *this;
  TweenRunner::Hot& hot = runner_->hot_[id_.index];
  if (hot.advanced) throw std::logic_error("cannot add an interval to a sequence that has already started");
  // A join after an interval starts together with the interval, while an append starts after it.
  // With 1 s of tweens and an interval of 0.5 s, the join starts at 1 and the append at 1.5.
  slot->lastInsert = hot.duration;
  hot.duration += nonNegative(seconds);
  return *this;
}

Sequence& Sequence::onComplete(std::function<void()> callback) {
  if (runner_) {
    if (auto* slot = runner_->live(id_)) slot->onComplete = std::move(callback);
  }
  return *this;
}

void Sequence::kill() {
  if (runner_ && runner_->live(id_)) runner_->killIndex(id_.index);
}

bool Sequence::isActive() const { return runner_ && runner_->live(id_); }

double Sequence::duration() const {
  if (!runner_ || !runner_->live(id_)) return 0;
  return runner_->hot_[id_.index].duration;
}

// --- pool ---------------------------------------------------------------------------------------

TweenRunner::~TweenRunner() = default;

// Takes the most recently freed slot, or grows both arrays together so that one index serves
// slots_ and hot_. Callbacks and entries need no reset here because release() has already cleared
// them. References into either array may be invalid after this call.
std::uint32_t TweenRunner::allocate(Kind kind, double duration) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    hot_.emplace_back();
    // free_ can then hold every slot without growing, so release() does not have to allocate.
    free_.reserve(slots_.capacity());
  }
  Hot& hot = hot_[index];
  hot.phase = Phase::Alive;
  hot.kind = kind;
  hot.targetType = TargetType::None;
  hot.ease = kDefaultEase;
  hot.advanced = false;
  hot.inSequence = false;
  hot.target = {};
  hot.duration = nonNegative(duration);
  hot.elapsed = 0;
  hot.from = {};
  hot.to = {};
  restep(hot);
  Slot& slot = slots_[index];
  slot.started = false;
  slot.snapping = false;
  slot.hops = 0;
  slot.height = 0;
  slot.registry = nullptr;
  slot.lastInsert = 0;
  // Tweens run in the order they were created, and one created during update() lands behind the
  // range being walked.
  order_.push_back(index);
  return index;
}

// Returns a slot to the pool. The caller must also drop its index from order_, as compact() does.
void TweenRunner::release(std::uint32_t index) {
  Hot& hot = hot_[index];
  hot.phase = Phase::Free;
  hot.target = {};
  hot.inSequence = false;
  restep(hot);
  Slot& slot = slots_[index];
  // The new generation makes old handles to this slot stale. Zero is skipped when the counter
  // wraps.
  if (++slot.generation == 0) slot.generation = 1;
  slot.registry = nullptr;
  slot.onComplete = nullptr;
  slot.getter = nullptr;
  slot.setter = nullptr;
  slot.entries.clear();  // keeps its capacity for the next sequence in this slot
  free_.push_back(index);
}

TweenRunner::Slot* TweenRunner::live(TweenId id) {
  if (id.index >= slots_.size()) return nullptr;
  Slot& slot = slots_[id.index];
  // An ended tween counts as not live even while it waits for compact() to free its slot, so its
  // handles stop working at once.
  return slot.generation == id.generation && hot_[id.index].phase == Phase::Alive ? &slot : nullptr;
}

const TweenRunner::Slot* TweenRunner::live(TweenId id) const {
  return const_cast<TweenRunner*>(this)->live(id);
}

Tween TweenRunner::make(Kind kind, TargetType type, Object& target, double duration) {
  const std::uint32_t index = allocate(kind, duration);
  Hot& hot = hot_[index];
  hot.targetType = type;
  hot.target = Ref<Object>(&target);
  restep(hot);
  // logFor() takes the log from this registry when the runner has none of its own.
  slots_[index].registry = hot.target.registry();
  return Tween(this, {index, slots_[index].generation});
}

// --- creating -----------------------------------------------------------------------------------

Tween TweenRunner::moveLocal(SceneObject& object, Vec3 end, double duration) {
  Tween tween = make(Kind::Move, TargetType::Node, object, duration);
  hot_[tween.id_.index].to = end;
  // The start value is read at creation, not at the first update. If the target cannot be
  // resolved, the tween ends here and the caller gets an inactive handle.
  if (!captureStart(tween.id_.index)) endSilently(tween.id_.index);
  return tween;
}

Tween TweenRunner::jumpLocal(SceneObject& object, Vec3 end, float height, int hops, double duration,
                             bool snapping) {
  Tween tween = make(Kind::Jump, TargetType::Node, object, duration);
  hot_[tween.id_.index].to = end;
  Slot& slot = slots_[tween.id_.index];
  slot.height = height;
  slot.hops = hops;
  slot.snapping = snapping;
  if (!captureStart(tween.id_.index)) endSilently(tween.id_.index);
  return tween;
}

Tween TweenRunner::rotateLocal(SceneObject& object, Vec3 endEulerDegrees, double duration) {
  Tween tween = make(Kind::Rotate, TargetType::Node, object, duration);
  // The end is kept in two forms: the quaternion is for turning along the way, the Euler angles
  // are written as given at the finish.
  hot_[tween.id_.index].to = endEulerDegrees;
  slots_[tween.id_.index].toRot = fromEuler(endEulerDegrees);
  if (!captureStart(tween.id_.index)) endSilently(tween.id_.index);
  return tween;
}

Tween TweenRunner::scale(SceneObject& object, Vec3 end, double duration) {
  Tween tween = make(Kind::Scale, TargetType::Node, object, duration);
  hot_[tween.id_.index].to = end;
  if (!captureStart(tween.id_.index)) endSilently(tween.id_.index);
  return tween;
}

// Alpha and fill tweens read their end from to.x, colour tweens from toColor; the caller passes a
// neutral value for the one not used.
Tween TweenRunner::makePaint(Kind kind, TargetType type, Object& target, double duration, float toFloat,
                             Color toColor) {
  Tween tween = make(kind, type, target, duration);
  hot_[tween.id_.index].to.x = toFloat;
  slots_[tween.id_.index].toColor = toColor;
  if (!captureStart(tween.id_.index)) endSilently(tween.id_.index);
  return tween;
}

Tween TweenRunner::fade(Image& image, float alpha, double duration) {
  return makePaint(Kind::Alpha, TargetType::Image, image, duration, alpha, {});
}
Tween TweenRunner::fade(TextLabel& label, float alpha, double duration) {
  return makePaint(Kind::Alpha, TargetType::TextLabel, label, duration, alpha, {});
}
Tween TweenRunner::fade(Sprite& sprite, float alpha, double duration) {
  return makePaint(Kind::Alpha, TargetType::Sprite, sprite, duration, alpha, {});
}
Tween TweenRunner::color(Image& image, Color end, double duration) {
  return makePaint(Kind::Color, TargetType::Image, image, duration, 0, end);
}
Tween TweenRunner::color(TextLabel& label, Color end, double duration) {
  return makePaint(Kind::Color, TargetType::TextLabel, label, duration, 0, end);
}
Tween TweenRunner::color(Sprite& sprite, Color end, double duration) {
  return makePaint(Kind::Color, TargetType::Sprite, sprite, duration, 0, end);
}

Tween TweenRunner::fill(Image& image, float amount, double duration) {
  return makePaint(Kind::Fill, TargetType::Image, image, duration, amount, {});
}

Tween TweenRunner::value(std::function<float()> get, std::function<void(float)> set, float end,
                         double duration) {
  // Called before a slot is taken, so a getter that throws leaves no half-made tween behind. This
  // overload has no target, so killTweensOf() cannot find the tween.
  const float start = get();  // at creation a failing getter is the caller's to hear of
  const std::uint32_t index = allocate(Kind::Value, duration);
  Slot& slot = slots_[index];
  slot.getter = std::move(get);
  slot.setter = std::move(set);
  hot_[index].from.x = start;
  hot_[index].to.x = end;
  slot.started = true;
  return Tween(this, {index, slot.generation});
}

Tween TweenRunner::value(Object& owner, std::function<float()> get, std::function<void(float)> set,
                         float end, double duration) {
  const float start = get();
  Tween tween = make(Kind::Value, TargetType::Owner, owner, duration);
  Slot& slot = slots_[tween.id_.index];
  Hot& hot = hot_[tween.id_.index];
  slot.getter = std::move(get);
  slot.setter = std::move(set);
  hot.from.x = start;
  hot.to.x = end;
  slot.started = true;
  // Unlike the overload without an owner, this tween lives no longer than its owner: it ends at
  // once if the reference is empty, and later when advanceTo() finds the owner gone.
  if (!hot.target) endSilently(tween.id_.index);
  return tween;
}

Sequence TweenRunner::sequence() {
  // The duration starts at 0 and grows as members are added. A sequence left empty completes on
  // its first update.
  const std::uint32_t index = allocate(Kind::Sequence, 0);
  return Sequence(this, {index, slots_[index].generation});
}

// Dead handles are ignored, while misuse throws. All checks come before the first change, so a
// refused tween keeps running on its own.
void TweenRunner::addToSequence(TweenId sequenceId, Tween tween, bool join) {
  Slot* sequence = live(sequenceId);
  if (!sequence) return;
  if (hot_[sequenceId.index].advanced) {
    throw std::logic_error(
        "cannot add a tween to a sequence that has already started; build it in the frame that creates it");
  }
  if (!tween.runner_) return;
  if (tween.runner_ != this) throw std::logic_error("cannot add a tween of another runner to this sequence");
  Slot* member = live(tween.id_);
  if (!member) return;  // completed, killed or stale: left out
  Hot& memberHot = hot_[tween.id_.index];
  if (memberHot.kind == Kind::Sequence) throw std::logic_error("a sequence cannot hold another sequence");
  if (memberHot.inSequence) throw std::logic_error("the tween is already in a sequence");
  if (memberHot.advanced) {
    throw std::logic_error(
        "the tween has already started running on its own; add it to the sequence in the frame that creates it");
  }
  Hot& sequenceHot = hot_[sequenceId.index];
  // Append 1 s, join 2 s, append 1 s: the first two start at 0 and make the duration 2, so the
  // third starts at 2 and the sequence lasts 3.
  const double start = join ? sequence->lastInsert : sequenceHot.duration;
  memberHot.inSequence = true;
  restep(memberHot);
  compactDue_ = true;  // the member leaves the top-level list
  // Discards the start value read at creation. It is read again when the sequence reaches the
  // member, so a second move begins where the first one left the object.
  member->started = false;
  memberHot.elapsed = 0;
  sequence->entries.push_back({tween.id_.index, start});
  sequence->lastInsert = start;
  // A joined tween shorter than what is already there must not shorten the sequence.
  sequenceHot.duration = std::max(sequenceHot.duration, start + memberHot.duration);
  // A sequence has no target of its own, so it borrows the registry of its first member that has
  // one to reach a log.
  if (!sequence->registry) sequence->registry = member->registry;
}

// --- killing ------------------------------------------------------------------------------------

void TweenRunner::killIndex(std::uint32_t index) {
  Hot& hot = hot_[index];
  if (hot.phase != Phase::Alive) return;
  hot.phase = Phase::Ended;
  restep(hot);
  compactDue_ = true;
  if (hot.kind == Kind::Sequence) {
    for (const SequenceEntry& entry : slots_[index].entries) {
      Hot& member = hot_[entry.slot];
      if (member.phase == Phase::Alive) {
        member.phase = Phase::Ended;
        restep(member);
      }
    }
  }
}

std::size_t TweenRunner::killTweensOf(const Object& target) {
  if (!target.registered()) return 0;
  // Compared by id, so that no slot looks its registry up: a live registry's id is its own.
  const RegistryId registry = target.registry()->registryId();
  std::size_t killed = 0;
  // Scans the slots rather than the top-level list, so members of sequences are found too. A
  // sequence that loses a member this way keeps its duration and its other members.
  for (Hot& hot : hot_) {
    if (hot.phase == Phase::Alive && hot.targetType != TargetType::None &&
        hot.target.registryId() == registry && hot.target.id() == target.id()) {
      hot.phase = Phase::Ended;
      restep(hot);
      ++killed;
    }
  }
  if (killed > 0) compactDue_ = true;
  return killed;
}

void TweenRunner::killAll() {
  for (Hot& hot : hot_) {
    if (hot.phase == Phase::Alive) {
      hot.phase = Phase::Ended;
      restep(hot);
    }
  }
  compactDue_ = true;
}

std::size_t TweenRunner::activeCount() const {
  std::size_t count = 0;
  for (std::uint32_t index : order_) {
    const Hot& hot = hot_[index];
    // Members are not counted separately: a sequence of three tweens counts as one.
    if (hot.phase == Phase::Alive && !hot.inSequence) ++count;
  }
  return count;
}

// --- running ------------------------------------------------------------------------------------

Object* TweenRunner::targetOf(std::uint32_t index) const {
  const Hot& hot = hot_[index];
  return hot.targetType == TargetType::None ? nullptr : hot.target.get();
}

Log* TweenRunner::logFor(std::uint32_t index) const {
  if (log_) return log_;
  const Registry* registry = slots_[index].registry;
  return registry ? registry->log() : nullptr;
}

// With a log, an exception from a user callback is logged and goes no further. Without one it
// passes through to the caller of update() or of whatever else started the callback.
template <class F>
void TweenRunner::guardedRun(std::uint32_t index, const char* what, F&& body) {
  Log* log = logFor(index);
  if (!log) {
    body();
    return;
  }
  try {
    body();
  } catch (...) {
    // Named only when something failed, so that a callback that succeeds costs no string.
    std::string where = what;
    if (hot_[index].kind == Kind::Sequence) {
      where += " of a sequence";
    } else {
      where += " of a tween";
      if (const Object* target = targetOf(index)) where += " on " + describeOwner(target);
    }
    logEscaped(*log, where, std::current_exception());
  }
}

// Reads the value the tween starts from. Returns false when the target is gone or the getter
// failed, and the caller then has to end the tween. A sequence calls this for a member when its
// start time comes.
bool TweenRunner::captureStart(std::uint32_t index) {
  Hot& hot = hot_[index];
  Object* target = targetOf(index);
  if (hot.targetType != TargetType::None && !target) return false;
  auto* node = hot.targetType == TargetType::Node ? static_cast<SceneObject*>(target) : nullptr;
  switch (hot.kind) {
    case Kind::Move:
    case Kind::Jump:
      hot.from = node->localPosition();
      break;
    case Kind::Rotate:
      slots_[index].fromRot = node->localRotation();
      break;
    case Kind::Scale:
      hot.from = node->localScale();
      break;
    case Kind::Alpha:
    case Kind::Color: {
      const Color c = colorOf(hot.targetType, *target);
      slots_[index].fromColor = c;
      hot.from.x = c.a;
      break;
    }
    case Kind::Fill:
      hot.from.x = static_cast<Image*>(target)->fillAmount;
      break;
    case Kind::Value: {
      // The getter is moved out while it runs because it may create tweens, which could relocate
      // the slot that holds it. It is put back whether or not it failed.
      std::function<float()> get = std::move(slots_[index].getter);
      float start = hot.from.x;
      bool ok = false;
      guardedRun(index, "the getter", [&] {
        start = get();
        ok = true;
      });
      slots_[index].getter = std::move(get);
      if (!ok) return false;
      hot_[index].from.x = start;  // the getter may have created tweens: hot_ may have moved
      break;
    }
    case Kind::Sequence:
      break;
  }
  slots_[index].started = true;
  return true;
}

void TweenRunner::endSilently(std::uint32_t index) {
  hot_[index].phase = Phase::Ended;
  restep(hot_[index]);
  compactDue_ = true;
}

// Sets the target to its value at the given time since the tween's start. The time is absolute
// rather than a step, so errors do not add up from one call to the next.
void TweenRunner::advanceTo(std::uint32_t index, double elapsed) {
  Hot& hot = hot_[index];
  Object* target = hot.targetType == TargetType::None ? nullptr : hot.target.get();
  if (hot.targetType != TargetType::None && !target) {
    endSilently(index);
    return;
  }
  // A tween of zero duration is done on its first call, so the division below is not reached with
  // a zero divisor.
  const bool done = elapsed + kTimeTolerance >= hot.duration;
  const float p = done ? 1.0f : evaluateEase(hot.ease, static_cast<float>(elapsed / hot.duration));
  auto* node = hot.targetType == TargetType::Node ? static_cast<SceneObject*>(target) : nullptr;
  switch (hot.kind) {
    case Kind::Move:
      // The last step writes the stored end value instead of an interpolated one, so the target
      // lands on it without rounding error. The other kinds do the same.
      node->setLocalPosition(done ? hot.to : lerpUnclamped(hot.from, hot.to, p));
      break;
    case Kind::Jump: {
      // Snapping rounds the positions along the way only; the final position is the end as given,
      // even when it is not whole.
      Vec3 position = hot.to;
      if (!done) {
        const Slot& slot = slots_[index];
        position = lerpUnclamped(hot.from, hot.to, p);
        position.y += slot.height * hopOffset(p, slot.hops);
        if (slot.snapping) position = rounded(position);
      }
      node->setLocalPosition(position);
      break;
    }
    case Kind::Rotate:
      if (done) {
        node->setLocalEulerAngles(hot.to);
      } else {
        const Slot& slot = slots_[index];
        node->setLocalRotation(slerpUnclamped(slot.fromRot, slot.toRot, p));
      }
      break;
    case Kind::Scale:
      node->setLocalScale(done ? hot.to : lerpUnclamped(hot.from, hot.to, p));
      break;
    case Kind::Alpha:
      colorOf(hot.targetType, *target).a = done ? hot.to.x : lerpFloat(hot.from.x, hot.to.x, p);
      break;
    case Kind::Color: {
      const Slot& slot = slots_[index];
      colorOf(hot.targetType, *target) = done ? slot.toColor : lerpColor(slot.fromColor, slot.toColor, p);
      break;
    }
    case Kind::Fill:
      static_cast<Image*>(target)->fillAmount = done ? hot.to.x : lerpFloat(hot.from.x, hot.to.x, p);
      break;
    case Kind::Value: {
      const float v = done ? hot.to.x : lerpFloat(hot.from.x, hot.to.x, p);
      // Moved out during the call for the same reason as the getter in captureStart(). From here
      // on hot may dangle, so the state is read through hot_[index].
      std::function<void(float)> set = std::move(slots_[index].setter);
      bool ok = false;
      guardedRun(index, "the setter", [&] {
        if (set) set(v);
        ok = true;
      });
      slots_[index].setter = std::move(set);
      if (!ok) {
        endSilently(index);  // logged already; a failing setter ends the tween without completing
        return;
      }
      if (hot_[index].phase != Phase::Alive) return;  // the setter killed it
      break;
    }
    case Kind::Sequence:
      return;
  }
  if (done) complete(index);
}

// The casts rely on the type recorded at creation. Any type other than image or label is taken as
// a sprite, so only paint targets may be passed.
Color& TweenRunner::colorOf(TargetType type, Object& target) {
  switch (type) {
    case TargetType::Image: return static_cast<Image&>(target).color;
    case TargetType::TextLabel: return static_cast<TextLabel&>(target).color;
    default: return static_cast<Sprite&>(target).color;
  }
}

// Caches in one field what update() has to do with a slot. It must be called after any change to
// the phase, the kind or inSequence, or update() would act on the old state.
void TweenRunner::restep(Hot& hot) {
  if (hot.phase != Phase::Alive || hot.inSequence) {
    hot.step = Step::Skip;
  } else {
    hot.step = hot.kind == Kind::Sequence ? Step::Sequence : Step::Advance;
  }
}

// The tween is ended before its callback runs, so the callback sees it as inactive and killing it
// there does nothing. The callback is moved to a local because it may create tweens and relocate
// the slot.
void TweenRunner::complete(std::uint32_t index) {
  hot_[index].phase = Phase::Ended;
  restep(hot_[index]);
  compactDue_ = true;
  Slot& slot = slots_[index];
  std::function<void()> callback = std::move(slot.onComplete);
  slot.onComplete = nullptr;
  if (callback) guardedRun(index, "the completion callback", callback);
}

// Passes the sequence's time on to its members. One long step can finish several: with 1 s tweens
// starting at 0 and 1, a step of 3 s completes the first and then starts and completes the second.
void TweenRunner::advanceSequence(std::uint32_t index, double dt) {
  Hot& sequence = hot_[index];
  sequence.elapsed += dt;
  sequence.advanced = true;
  const double elapsed = sequence.elapsed;
  // The entries cannot change from here on (a started sequence takes no more), and their starts
  // never decrease.
  const std::size_t count = slots_[index].entries.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The entry is copied and the arrays are indexed afresh each round, because the callbacks run
    // by a member may have moved them.
    const SequenceEntry entry = slots_[index].entries[k];
    // Starts never decrease, so once one entry is not due, none after it is.
    if (elapsed + kTimeTolerance < entry.start) break;
    if (hot_[entry.slot].phase != Phase::Alive) continue;
    if (!slots_[entry.slot].started && !captureStart(entry.slot)) {
      endSilently(entry.slot);
      continue;
    }
    Hot& member = hot_[entry.slot];
    member.advanced = true;
    // The tolerance may let a member in slightly before its start, which would make its time
    // negative. At 1.25 s, a member that starts at 1 gets 0.25.
    member.elapsed = std::max(0.0, elapsed - entry.start);
    advanceTo(entry.slot, member.elapsed);
    if (hot_[index].phase != Phase::Alive) return;  // a callback killed the sequence
  }
  // Checked after the loop, so the callbacks of the members run before that of the sequence.
  if (elapsed + kTimeTolerance >= hot_[index].duration) complete(index);
}

void TweenRunner::update(double dt) {
  if (updating_) throw std::logic_error("TweenRunner::update called from inside a tween callback");
  dt = nonNegative(dt);
  updating_ = true;
  // Clears the flag even when a callback's exception leaves update(), so that the next call is not
  // refused.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  // Only the entries that exist now take part; tweens created by callbacks wait for the next call.
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = order_[i];
    Hot& hot = hot_[index];
    switch (hot.step) {
      case Step::Skip:  // ended, or run by its sequence
        break;
      case Step::Sequence:
        advanceSequence(index, dt);
        break;
      case Step::Advance:
        // The time is stored before advanceTo() runs, since a callback in there may invalidate
        // hot.
        hot.elapsed += dt;
        hot.advanced = true;
        advanceTo(index, hot.elapsed);
        break;
    }
  }
  // Slots are freed only after the walk, so an index in order_ cannot be reused for another tween
  // in the middle of it.
  if (compactDue_) compact();
}

void TweenRunner::compact() {
  // Drops from the top-level list the entries that ended (freeing their slots, and a sequence's
  // tweens with it) and the tweens that went into a sequence (the sequence holds them now).
  compactDue_ = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t index = order_[i];
    const Hot& hot = hot_[index];
    // A Free entry here is a member released moments ago along with its sequence, still listed
    // because it joined after the last compaction.
    if (hot.phase == Phase::Free || hot.inSequence) continue;
    if (hot.phase == Phase::Ended) {
      if (hot.kind == Kind::Sequence) {
        // Members that finished early have kept their slots until now, so the indices stored in
        // the entries still refer to them. The sequence is released last because that clears the
        // entries.
        for (const SequenceEntry& entry : slots_[index].entries) release(entry.slot);
      }
      release(index);
      continue;
    }
    // Survivors move forward in place and keep their order, so the running order does not change.
    order_[kept++] = index;
  }
  order_.resize(kept);
}

}  // namespace ll
