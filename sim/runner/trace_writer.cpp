/*
 * Writes a session trace as one JSON object per line: sessionLine records a command about to play,
 * and frame records the state after a frame. A frame entry lists the printed items being tracked,
 * then the active scene nodes with position, Euler rotation and scale.
 */
#include "sim/runner/trace_writer.h"

#include <stdexcept>

#include "engine/tracking/tracked_target.h"

namespace ll::sim {

namespace {

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Writes parents before children and leaves out an inactive node with its whole subtree. first is
// shared by the recursion and across roots, so commas fall only between entries.
void writeNode(std::ofstream& out, const SceneObject& node, bool& first) {
  if (!node.activeInHierarchy()) return;
  Vec3 p = node.position();
  Vec3 e = toEuler(node.rotation());
  Vec3 s = node.lossyScale();
  out << (first ? "" : ",") << "{\"path\":" << jsonText(node.path()) << ",\"p\":[" << p.x << "," << p.y << ","
      << p.z << "],\"r\":[" << e.x << "," << e.y << "," << e.z << "],\"s\":[" << s.x << "," << s.y << "," << s.z
      << "]}";
  first = false;
  for (const SceneObject* child : node.children()) writeNode(out, *child, first);
}

}  // namespace

TraceWriter::TraceWriter(const std::string& path, bool append)
    : out_(path, append ? std::ios::app : std::ios::trunc), path_(path) {
  if (!out_) throw std::runtime_error(path + ": cannot be written");
}

void TraceWriter::sessionLine(const std::string& file, int line, double time) {
  out_ << "{\"line\":" << line << ",\"file\":" << jsonText(file) << ",\"t\":" << time << "}\n";
}

void TraceWriter::frame(Application& app) {
  out_ << "{\"frame\":" << app.frameCount() << ",\"t\":" << app.time() << ",\"seen\":[";
  bool first = true;
  for (TrackedTarget* t : app.findComponents<TrackedTarget>()) {
    if (!t->isTracked()) continue;
    out_ << (first ? "" : ",") << jsonText(t->targetName);
    first = false;
  }
  out_ << "],\"nodes\":[";
  first = true;
  for (const SceneObject* root : app.roots()) writeNode(out_, *root, first);
  out_ << "]}\n";
}

}  // namespace ll::sim
