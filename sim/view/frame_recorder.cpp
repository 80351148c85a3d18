/*
 * Turns the running scene into JSON text, one object per frame and one per transcript line. A
 * first walk over the nodes marks the active ones whose subtree draws; a second hands those to
 * recordNode, which compares each value with the text stored for the session and writes the
 * differences. Frames and lines then pass through admit, which ends the recording for good at the
 * size limit. A frame has meaning only on top of those before it, so they must stay in order with
 * none dropped in between. json() joins the sessions behind the kit's text, while takeFrames
 * empties them for a live viewer.
 */
#include "sim/view/frame_recorder.h"

#include <algorithm>
#include <functional>

#include "engine/anim/state_animator.h"
#include "engine/app/application.h"
#include "engine/localization/localization_table.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/tracking/tracked_target.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "host/host.h"
#include "runner/session_runner.h"
#include "sim/kit/sim_tracking_kit.h"
#include "sim/view/json_text.h"
#include "screen/node_box.h"

namespace ll::sim::view {

namespace {

// Changes are detected on the formatted text, so these decimals also set the smallest change that
// is recorded: a drift that rounds to the same digits sends nothing.
constexpr int kPositionDecimals = 5;
constexpr int kRotationDecimals = 4;
constexpr int kScaleDecimals = 6;
constexpr int kColorDecimals = 3;
constexpr int kTimeDecimals = 4;

// The index fills the high 32 bits and the generation the low 32: index 5, generation 2 gives
// 0x0000000500000002. An index reused with another generation is thus a new node with its own id.
// objectOf unpacks the same layout, so change both together.
std::uint64_t key(const SceneObject& node) {
  return (static_cast<std::uint64_t>(node.id().index) << 32) | node.id().generation;
}

void number(std::string& out, double value, int decimals) { appendJsonNumber(out, value, decimals); }

void vec3(std::string& out, Vec3 v, int decimals) {
  number(out, v.x, decimals);
  out += ',';
  number(out, v.y, decimals);
  out += ',';
  number(out, v.z, decimals);
}

void quat(std::string& out, Quat q) {
  number(out, q.x, kRotationDecimals);
  out += ',';
  number(out, q.y, kRotationDecimals);
  out += ',';
  number(out, q.z, kRotationDecimals);
  out += ',';
  number(out, q.w, kRotationDecimals);
}

void color(std::string& out, Color c) {
  number(out, c.r, kColorDecimals);
  out += ',';
  number(out, c.g, kColorDecimals);
  out += ',';
  number(out, c.b, kColorDecimals);
  out += ',';
  number(out, c.a, kColorDecimals);
}

std::string size(float width, float height) {
  std::string out = "[";
  number(out, width, kScaleDecimals);
  out += ',';
  number(out, height, kScaleDecimals);
  return out + "]";
}

// Empty text stands for "no box"; callers test for it and leave the size out.
std::string boxSize(const std::optional<screen::NodeBox>& box) { return box ? size(box->width, box->height) : std::string(); }

// Seven numbers in one flat array: x, y, z, then the rotation's x, y, z, w. recordFrame cuts off
// the leading bracket to put the field of view in front, so the text must start with it.
std::string poseJson(Vec3 position, Quat rotation) {
  std::string out = "[";
  vec3(out, position, kPositionDecimals);
  out += ',';
  quat(out, rotation);
  return out + "]";
}

}  // namespace

FrameRecorder::FrameRecorder(std::string painterKit, std::size_t limitBytes)
    : kit_(std::move(painterKit)), limit_(limitBytes) {}

// With a limit of 100 and 90 recorded, 10 more bytes fit and 11 end the recording. From then on
// even a smaller piece is refused, since cut_ is never cleared. The inner min keeps the unsigned
// subtraction from wrapping.
bool FrameRecorder::admit(std::size_t bytes, double time) {
  if (cut_) return false;
  if (bytes > limit_ - std::min(limit_, recorded_)) {
    // A line can arrive before any session exists, because addLine asks here before current()
    // creates one. Index 0 then points at nothing, and limitNote falls back to "the run".
    cut_ = Cut{sessions_.empty() ? 0 : sessions_.size() - 1, time};
    return false;
  }
  recorded_ += bytes;
  return true;
}

std::optional<std::string> FrameRecorder::limitNote() const {
  if (!cut_) return std::nullopt;
  std::string at;
  appendJsonNumber(at, cut_->time, 3);
  // The shift turns bytes into whole MiB, rounding down; the default limit prints as 64.
  return "the --view recording reached its limit of " + std::to_string(limit_ >> 20) + " MiB at " + at + " s of " +
         (cut_->session < sessions_.size() ? sessions_[cut_->session].name : std::string("the run")) +
         ": the page shows the run up to there; for a page of the rest, record a shorter session";
}

void FrameRecorder::sessionStarted(host::Host& host) {
  host_ = &host;
  beginSession("session");
}

// The simulated camera says what it shows; any other kit, the targets it tracks.
void FrameRecorder::frameRan(Application& app) {
  // Null without a host or with another kind of kit, and both cases take the overload that asks
  // the targets themselves.
  const auto* simulated = host_ ? dynamic_cast<const SimTrackingKit*>(&host_->kit()) : nullptr;
  if (simulated) {
    frame(app, *simulated);
  } else {
    frame(app);
  }
}

void FrameRecorder::sessionEnded(const SessionResult& result) {
  endSession(result.checks - result.failures, result.failures, result.stopped);
}

void FrameRecorder::beginSession(const std::string& name) {
  sessions_.emplace_back();
  sessions_.back().name = name;
}

void FrameRecorder::nameSession(const std::string& name) { current().name = name; }

// Creates a session on demand, so recording works without beginSession. The reference points into
// a vector: do not hold it across a beginSession, which may move the elements.
FrameRecorder::Session& FrameRecorder::current() {
  if (sessions_.empty()) beginSession("session");
  return sessions_.back();
}

// Counts by the rule json() uses to write sessions: one without frames does not appear on the
// page.
std::size_t FrameRecorder::sessionCount() const {
  return static_cast<std::size_t>(
      std::count_if(sessions_.begin(), sessions_.end(), [](const Session& s) { return !s.frames.empty(); }));
}

std::size_t FrameRecorder::frameCount() const {
  std::size_t count = 0;
  for (const Session& s : sessions_) count += s.frames.size();
  return count;
}

// A button is not in this list: on a node with nothing else to draw it does not get the node
// recorded.
bool FrameRecorder::draws(const SceneObject& node) const {
  return node.getComponent<Image>() || node.getComponent<Sprite>() || node.getComponent<TextLabel>() ||
         node.getComponent<LineRenderer>() || node.getComponent<Toggle>() || node.getComponent<StateAnimator>();
}

// Visits every child even after one has drawn, because the memo must hold an entry for each active
// node. Stopping early would leave later siblings out of it, and recordFrame would skip them as if
// inactive.
bool FrameRecorder::subtreeDraws(const SceneObject& node, std::unordered_map<const SceneObject*, bool>& memo) const {
  if (!node.activeInHierarchy()) return false;
  bool result = draws(node);
  for (const SceneObject* child : node.children()) {
    if (subtreeDraws(*child, memo)) result = true;
  }
  memo[&node] = result;
  return result;
}

// Adds the node's id to the order, its name to `names` when it is new, and its changed fields to
// `changes`. A node that drops out and comes back keeps its id and stored state, so only what
// differs from its last recorded frame is sent.
void FrameRecorder::recordNode(Session& session, const SceneObject& node, int parentId, const screen::Layout& layout,
                               std::string& changes, std::string& names, std::vector<int>& order) {
  auto [it, isNew] = session.nodes.try_emplace(key(node));
  NodeState& state = it->second;
  if (isNew) {
    state.id = session.nextId++;
    if (!names.empty()) names += ',';
    names += '"' + std::to_string(state.id) + "\":";
    appendJsonString(names, node.name());
  }
  order.push_back(state.id);

  std::string fields;
  // A new entry starts empty and the values passed are never empty JSON text, so a field is always
  // sent the first time. Passing an empty value would break that, hence the checks before the size
  // fields.
  auto field = [&](char name, std::string value) {
    std::string& known = state.fields[name];
    if (known == value) return;
    known = value;
    if (!fields.empty()) fields += ',';
    fields += '"';
    fields += name;
    fields += "\":";
    fields += value;
  };

  // The parent is given by its recorded id, or -1 for a root, so moving a node to another parent
  // sends this field again.
  field('P', std::to_string(parentId));
  // Position, rotation and scale apart: a growing dialog sends only its scale.
  std::string position = "[", rotation = "[", scale = "[";
  vec3(position, node.localPosition(), kPositionDecimals);
  quat(rotation, node.localRotation());
  vec3(scale, node.localScale(), kScaleDecimals);
  field('p', position + "]");
  field('q', rotation + "]");
  field('s', scale + "]");
  if (!node.parent()) field('u', node.isUiRect() ? "1" : "0");
  // The place the layout gives it: 0 when hidden, else [x, y, width, height] and, on the screen,
  // the anchor the place is taken from.
  if (auto placed = layout.find(&node); placed != layout.end()) {
    const screen::Placement& at = placed->second;
    std::string value = "0";
    if (!at.hidden) {
      value = "[";
      // Gives four numbers, or eight once the anchor values below are added; a reader can tell the
      // two cases by the length.
      for (float v : {at.x, at.y, at.width, at.height}) {
        if (value.size() > 1) value += ',';
        number(value, v, kPositionDecimals);
      }
      if (at.onScreen) {
        value += ',';
        number(value, at.anchorX, 2);
        value += ',';
        number(value, at.anchorY, 2);
        value += ',';
        number(value, at.anchorShareX, 3);
        value += ',';
        number(value, at.anchorShareY, 3);
      }
      value += ']';
    }
    field('L', value);
  } else if (!state.fields['L'].empty()) {
    // Reached when the node had a place earlier and the layout no longer lists it. "null" then
    // becomes the known value, so it is sent once and not on each following frame.
    field('L', "null");
  }

  const Image* image = node.getComponent<Image>();
  // Pictures, colours and fills are told apart, so that a fade sends only the colour.
  if (image) {
    field('I', jsonString(image->picture));
    std::string tint = "[";
    color(tint, image->color);
    field('c', tint + "]");
    std::string fill;
    number(fill, image->fillAmount, kColorDecimals);
    field('F', fill);
  }
  if (const Sprite* sprite = node.getComponent<Sprite>()) {
    field('S', jsonString(sprite->picture));
    std::string tint = "[";
    color(tint, sprite->color);
    field('c', tint + "]");
  }
  // An image's picture goes before a sprite's when the size is worked out.
  const std::string* picture = image ? &image->picture : nullptr;
  if (!picture) {
    if (const Sprite* sprite = node.getComponent<Sprite>()) picture = &sprite->picture;
  }
  // A picture's size follows from its name and, for some, from where it first shows: worked out
  // once per picture.
  if (picture) {
    // The size is worked out again when the picture's name changes. A lookup that found no box is
    // not remembered as an answer: it is tried again each frame until one is found.
    if (state.sizedPicture != *picture || state.pictureSize.empty()) {
      state.pictureSize = boxSize(screen::pictureBox(node, *picture));
      state.sizedPicture = *picture;
    }
    if (!state.pictureSize.empty()) field('Z', state.pictureSize);
  }
  const TextLabel* text = node.getComponent<TextLabel>();
  if (text) {
    field('T', jsonString(text->shownText()));
    std::string tint = "[";
    color(tint, text->color);
    field('C', tint + "]");
  }
  const Toggle* toggle = node.getComponent<Toggle>();
  if (toggle) {
    field('G', std::string("[") + (toggle->isOn() ? "1" : "0") + "," + (toggle->interactable ? "1" : "0") + "]");
  }
  // A text or a toggle with no picture here or on its parent gets a box of its own, once.
  const bool parentPictured = node.parent() && node.parent()->getComponent<Image>();
  if (!picture && (text || toggle) && !parentPictured) {
    // The flag is true only for a toggle without a text; a node with both is measured as a text.
    if (state.size.empty()) state.size = boxSize(screen::freeBox(node, toggle != nullptr && !text));
    if (!state.size.empty()) field('Z', state.size);
  }
  if (const Button* button = node.getComponent<Button>()) {
    if (image || text) field('B', button->interactable ? "1" : "0");
  }
  if (const LineRenderer* line = node.getComponent<LineRenderer>()) {
    std::string value = "[";
    value += line->useWorldSpace ? "1," : "0,";
    number(value, line->width, kScaleDecimals);
    value += ',';
    color(value, line->color);
    field('N', value + "]");
    // A trail grows a point a frame: only the new points are sent while the old ones stay.
    std::vector<std::string> points;
    points.reserve(line->points().size());
    for (const Vec3& point : line->points()) {
      std::string p;
      vec3(p, point, kPositionDecimals);
      points.push_back(std::move(p));
    }
    // Points are compared as rounded text. The size check must come first: std::equal reads as
    // many new points as there are old ones. With 3 points known and 5 now, the first 3 unchanged,
    // only the last 2 are sent.
    const bool grows = points.size() > state.points.size() &&
                       std::equal(state.points.begin(), state.points.end(), points.begin());
    auto joined = [&](std::size_t from) {
      std::string out = "[";
      for (std::size_t i = from; i < points.size(); ++i) out += (i > from ? "," : "") + points[i];
      return out + "]";
    };
    if (grows) {
      const std::string appended = joined(state.points.size());
      // Stores the full list without sending it. If this were left at an older list and the line
      // later shrank back to exactly that list, field() would see no change and the page would
      // keep the longer line.
      state.fields['M'] = joined(0);
      if (!fields.empty()) fields += ',';
      fields += "\"m\":" + appended;
      state.points = std::move(points);
    } else if (points != state.points || !state.fields.count('M')) {
      // Also taken the first time for a line with no points, which equals the empty stored list
      // but still has to be announced as an empty array.
      field('M', joined(0));
      state.points = std::move(points);
    }
  }
  if (const StateAnimator* animator = node.getComponent<StateAnimator>()) {
    std::string value;
    appendJsonString(value, animator->currentStateName().value_or(""));
    field('A', value);
  }
  // An unchanged node adds nothing here, yet it stands in the drawing order, which is how the page
  // knows it is still shown.
  if (!fields.empty()) {
    if (!changes.empty()) changes += ',';
    changes += '"' + std::to_string(state.id) + "\":{" + fields + "}";
  }
}

void FrameRecorder::frame(const Application& app, const SimTrackingKit& kit) {
  recordFrame(app, [&kit](const TrackedTarget& target) -> std::string {
    const std::string& name = target.targetName;
    if (!kit.isSeen(name)) return "0";
    const std::optional<Pose> pose = kit.poseOf(name);
    // The kit's own pose is preferred; a seen item for which it has none is placed where its
    // object stands.
    return pose ? poseJson(pose->position, pose->rotation)
                : poseJson(target.object().position(), target.object().rotation());
  });
}

void FrameRecorder::frame(const Application& app) {
  recordFrame(app, [](const TrackedTarget& target) -> std::string {
    if (!target.isTracked()) return "0";
    return poseJson(target.object().position(), target.object().rotation());
  });
}

// Builds one frame against the session's stored state and updates that state as it goes. A part
// that did not change is left out, so a still frame can be as short as {"t":1.5}.
void FrameRecorder::recordFrame(const Application& app,
                                const std::function<std::string(const TrackedTarget&)>& seenPose) {
  if (cut_) return;
  Session& session = current();
  std::unordered_map<const SceneObject*, bool> memo;
  for (const SceneObject* root : app.roots()) subtreeDraws(*root, memo);

  const screen::Layout layout = screen::layOut(app.roots());
  std::string changes, names;
  std::vector<int> order;
  std::function<void(const SceneObject&, int)> visit = [&](const SceneObject& node, int parentId) {
    // No entry means that the node or one above it is inactive; false means that nothing in its
    // subtree draws. Either way the whole subtree is skipped.
    auto found = memo.find(&node);
    if (found == memo.end() || !found->second) return;
    recordNode(session, node, parentId, layout, changes, names, order);
    const int id = session.nodes[key(node)].id;
    for (const SceneObject* child : node.children()) visit(*child, id);
  };
  for (const SceneObject* root : app.roots()) visit(*root, -1);

  std::string out = "{\"t\":";
  number(out, app.time(), kTimeDecimals);
  out += ',';
  if (!names.empty()) out += "\"n\":{" + names + "},";
  if (!changes.empty()) out += "\"d\":{" + changes + "},";
  // Parents come before their children and siblings keep their order. A node that is no longer
  // drawn gets no entry among the changes: its id just goes missing from this list.
  if (order != session.order) {
    session.order = order;
    out += "\"o\":[";
    for (std::size_t i = 0; i < order.size(); ++i) out += (i ? "," : "") + std::to_string(order[i]);
    out += "],";
  }

  // The printed items the camera sees, where it sees them.
  std::string seen;
  for (const TrackedTarget* target : app.findComponents<TrackedTarget>()) {
    const std::string& name = target->targetName;
    const std::string value = seenPose(*target);
    std::string& known = session.seen[name];
    // Items start as unseen, so one that has not yet been in view costs nothing. Leaving the view
    // sends "0".
    if (known.empty()) known = "0";
    if (known == value) continue;
    known = value;
    if (!seen.empty()) seen += ',';
    appendJsonString(seen, name);
    seen += ':' + value;
  }
  if (!seen.empty()) out += "\"k\":{" + seen + "},";

  if (const Camera* camera = findMainCamera(app)) {
    std::string value = "[";
    number(value, camera->fieldOfView, 3);
    value += ',';
    const SceneObject& o = camera->object();
    // Dropping the pose's opening bracket makes one array of eight numbers: the field of view,
    // then the pose.
    value += poseJson(o.position(), o.rotation()).substr(1);
    if (value != session.camera) {
      session.camera = value;
      out += "\"cam\":" + value + ",";
    }
  }
  if (app.hasLocalization()) {
    const std::string& language = app.localization().currentLanguage();
    if (language != session.language) {
      session.language = language;
      out += "\"lang\":" + jsonString(language) + ",";
    }
  }
  // Each part above ends with a comma, the time included, so the last one has to go before the
  // object is closed.
  if (out.back() == ',') out.pop_back();
  out += '}';
  // The stored state has already moved on by now, so a refused frame leaves changes the page never
  // received. That holds up only because admit accepts nothing afterwards.
  if (admit(out.size(), app.time())) session.frames.push_back(std::move(out));
}

namespace {

// Leaves the object open; callers add the closing brace. A line number of 0 or less is left out,
// as for log lines.
std::string lineJson(double time, const char* kind, const std::string& text, int line) {
  std::string out = "{\"t\":";
  appendJsonNumber(out, time, kTimeDecimals);
  out += ",\"k\":\"";
  out += kind;
  out += "\",\"x\":";
  appendJsonString(out, text);
  if (line > 0) out += ",\"l\":" + std::to_string(line);
  return out;
}

}  // namespace

void FrameRecorder::addLine(double time, std::string json) {
  if (admit(json.size(), time)) current().lines.push_back(std::move(json));
}

void FrameRecorder::command(double time, int line, const std::string& source) {
  addLine(time, lineJson(time, "cmd", source, line) + "}");
}

// Reopens the newest transcript line by removing its closing brace, so it must be called right
// after the command it belongs to. Once the recording is cut, that command may not have been
// stored, and the target would land on an older line.
void FrameRecorder::commandTarget(const SceneObject& node) {
  Session& session = current();
  if (session.lines.empty() || cut_) return;
  std::string& last = session.lines.back();
  last.pop_back();
  last += ",\"at\":[";
  vec3(last, node.position(), kPositionDecimals);
  last += screen::isOnScreen(node) ? ",1]" : ",0]";
  // A node the page draws is found there by its id (a screen control is placed by the page).
  auto known = session.nodes.find(key(node));
  if (known != session.nodes.end()) last += ",\"on\":" + std::to_string(known->second.id);
  last += "}";
}

void FrameRecorder::log(const LogLine& line) {
  // Any level other than Info and Warning is written as an error.
  const char* kind = line.level == LogLevel::Info ? "log" : line.level == LogLevel::Warning ? "warning" : "error";
  addLine(line.time, lineJson(line.time, kind, line.text, 0) + "}");
}

void FrameRecorder::message(double time, int line, const std::string& text, bool failure) {
  addLine(time, lineJson(time, failure ? "fail" : "note", text, line) + "}");
}

void FrameRecorder::endSession(int passed, int failed, bool stopped) {
  current().result = "{\"passed\":" + std::to_string(passed) + ",\"failed\":" + std::to_string(failed) +
                     ",\"stopped\":" + (stopped ? "true" : "false") + "}";
}

std::vector<std::string> FrameRecorder::takeFrames() {
  Session& session = current();
  std::vector<std::string> frames = std::move(session.frames);
  session.frames.clear();
  std::size_t bytes = 0;
  for (const std::string& frame : frames) bytes += frame.size();
  for (const std::string& line : session.lines) bytes += line.size();
  session.lines.clear();
  // commandTarget lengthens lines after they were counted, so the bytes released can exceed the
  // bytes recorded; the min keeps the total from wrapping below zero.
  recorded_ -= std::min(recorded_, bytes);
  return frames;
}

std::optional<ObjectId> FrameRecorder::objectOf(int nodeId) const {
  if (sessions_.empty()) return std::nullopt;
  // A linear search, since nodes are stored by object key and not by id. Entries are not removed
  // during a session, so ids from earlier frames are still found.
  for (const auto& [key, state] : sessions_.back().nodes) {
    if (state.id == nodeId) return ObjectId{static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)};
  }
  return std::nullopt;
}

std::string FrameRecorder::json() const {
  // The kit's last brace is taken off and the recording's keys follow inside the same object, so
  // the kit must end exactly there, without even a newline.
  if (kit_.empty() || kit_.back() != '}') throw std::logic_error("the recording was made without the painter's kit");
  std::string out = kit_;
  out.pop_back();  // the object goes on
  if (const std::optional<std::string> note = limitNote()) out += ",\"cut\":" + jsonString(*note);
  out += ",\"sessions\":[";
  bool first = true;
  for (const Session& s : sessions_) {
    if (s.frames.empty()) continue;  // begun after the recording ended
    out += first ? "{" : ",{";
    first = false;
    out += "\"name\":" + jsonString(s.name);
    if (!s.result.empty()) out += ",\"result\":" + s.result;
    out += ",\"lines\":[";
    for (std::size_t j = 0; j < s.lines.size(); ++j) out += (j ? ",\n" : "\n") + s.lines[j];
    out += "],\"frames\":[";
    for (std::size_t j = 0; j < s.frames.size(); ++j) out += (j ? ",\n" : "\n") + s.frames[j];
    out += "]}";
  }
  return out + "]}";
}

}  // namespace ll::sim::view
