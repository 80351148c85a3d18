#pragma once
// Records what the phone's screen shows, frame by frame, for the session page: the printed items
// the camera sees and, of the scene, only what is drawn. A node is recorded while it is active and
// something in its subtree draws: an image, a sprite, a text, a line, a toggle, an animator. Each
// frame carries only what changed since the frame before (a node's local pose, its drawing data,
// the drawing order), so a still scene costs a few bytes a frame. The page rebuilds every frame by
// replaying these changes and composing local poses into world poses, as the engine does.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "runner/session_listener.h"
#include "screen/scene_layout.h"

namespace ll {
class Application;
class SceneObject;
class TrackedTarget;
}  // namespace ll

namespace ll::sim {
class SimTrackingKit;
}

namespace ll::sim::view {

class FrameRecorder : public SessionListener {
 public:
  // What a recording may hold: the page carries all of it, and a browser tab opens a page of tens
  // of megabytes only slowly (64 MiB is about 45 minutes of a busy session at 30 frames a second).
  static constexpr std::size_t kDefaultLimitBytes = std::size_t{64} << 20;

  // `painterKit` (painter_kit.h) heads the whole recording's JSON; a recorder whose frames are only
  // taken as they come (takeFrames) may have none. Frames and transcript lines past `limitBytes`
  // are not recorded: the recording ends at the last frame that fits, and says so (limitNote()).
  explicit FrameRecorder(std::string painterKit, std::size_t limitBytes = kDefaultLimitBytes);

  // As a session's listener: every frame of every session of the run, and its transcript.
  void sessionStarted(host::Host& host) override;
  void frameRan(Application& app) override;
  void sessionNamed(const std::string& name) override { nameSession(name); }
  void lineStarted(const std::string&, int line, double time, const std::string& source) override {
    command(time, line, source);
  }
  void lineTarget(const SceneObject& node) override { commandTarget(node); }
  void logged(const LogLine& line) override { log(line); }
  void message(double time, int line, const std::string& text, bool failure) override;
  void sessionEnded(const SessionResult& result) override;

  // A fresh start of the application: the frames and lines that follow belong to a new session.
  void beginSession(const std::string& name);
  void nameSession(const std::string& name);
  // After each frame the application ran: the items seen are those the simulated kit shows.
  void frame(const Application& app, const SimTrackingKit& kit);
  // The same on any other kit: the items seen are the targets it tracks, where their objects stand.
  void frame(const Application& app);

  // The transcript beside the picture, each line at its application time.
  void command(double time, int line, const std::string& source);
  // Where the last command's tap or toggle lands (the node it names).
  void commandTarget(const SceneObject& node);
  void log(const LogLine& line);
  void endSession(int passed, int failed, bool stopped);

  // Sessions and frames the page holds.
  std::size_t sessionCount() const;
  std::size_t frameCount() const;
  // Once the limit was reached: where the recording ends and what to do, for the user; else none.
  std::optional<std::string> limitNote() const;
  // The whole recording as one JSON object, the painter's kit first. Throws std::logic_error for a
  // recorder made without the kit.
  std::string json() const;

  // For a viewer that paints each frame as it comes: the frames of the current session recorded
  // since the last call, oldest first, as JSON objects. They and the transcript's lines are then
  // forgotten, so a live recording never reaches its limit; the delta state is kept, so the next
  // frames still build on these.
  std::vector<std::string> takeFrames();
  // The scene object the current session's frames call `nodeId`; none for an id they never gave.
  std::optional<ObjectId> objectOf(int nodeId) const;

 private:
  struct NodeState {
    int id = 0;
    std::map<char, std::string> fields;  // what the page was last told, field by field
    std::string size;                    // a text box worked out once, when first seen
    std::string sizedPicture, pictureSize;  // the picture's size, worked out once per picture
    std::vector<std::string> points;     // a line's points as the page has them
  };
  struct Session {
    std::string name;
    std::vector<std::string> frames;  // each a JSON object
    std::vector<std::string> lines;
    std::string result;
    // Delta state: what the page knows after the last frame.
    std::unordered_map<std::uint64_t, NodeState> nodes;
    std::vector<int> order;
    std::map<std::string, std::string> seen;
    std::string camera;
    std::string language;
    int nextId = 0;
  };

  Session& current();
  // `seenPose` gives the JSON pose of an item the camera sees, or "0" when it sees none.
  void recordFrame(const Application& app, const std::function<std::string(const TrackedTarget&)>& seenPose);
  void recordNode(Session& session, const SceneObject& node, int parentId, const screen::Layout& layout,
                  std::string& changes, std::string& names, std::vector<int>& order);
  bool draws(const SceneObject& node) const;
  bool subtreeDraws(const SceneObject& node, std::unordered_map<const SceneObject*, bool>& memo) const;

  void addLine(double time, std::string json);
  // Whether `bytes` more fit under the limit; the first time they do not, the recording ends there.
  bool admit(std::size_t bytes, double time);

  const host::Host* host_ = nullptr;  // the session's, while it runs
  std::string kit_;  // the painter's kit, written once
  std::vector<Session> sessions_;
  std::size_t limit_;
  std::size_t recorded_ = 0;  // bytes of frames and lines so far
  struct Cut {
    std::size_t session = 0;
    double time = 0;
  };
  std::optional<Cut> cut_;
};

}  // namespace ll::sim::view
