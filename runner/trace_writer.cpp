/*
 * Formats a run as lines of JSON: one object for each session line started and one for each traced
 * frame, holding the tracked targets and a flat list of active nodes. Both kinds are built in the
 * shared line_ buffer, which put() hands to the output file and empties.
 */
#include "runner/trace_writer.h"

#include <cstdio>
#include <ostream>

#include "engine/tracking/tracked_target.h"

namespace ll::sim {

namespace {

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged instead of comparing as
    // negative and being escaped.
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

// An inactive node ends the walk for its whole subtree. `first` is shared across the recursion and
// the roots, so commas stay right in the single array.
void writeNode(std::ostream& out, const SceneObject& node, bool& first) {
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

TraceWriter::TraceWriter(const std::string& path) : out_(path) {}

void TraceWriter::put() {
  out_.write(line_.str());
  // Without this the next object would repeat this one.
  line_.str(std::string());
}

void TraceWriter::sessionLine(const std::string& file, int line, double time) {
  line_ << "{\"line\":" << line << ",\"file\":" << jsonText(file) << ",\"t\":" << time << "}\n";
  put();
}

void TraceWriter::frame(Application& app) {
  line_ << "{\"frame\":" << app.frameCount() << ",\"t\":" << app.time() << ",\"seen\":[";
  bool first = true;
  for (TrackedTarget* t : app.findComponents<TrackedTarget>()) {
    if (!t->isTracked()) continue;
    line_ << (first ? "" : ",") << jsonText(t->targetName);
    first = false;
  }
  line_ << "],\"nodes\":[";
  first = true;
  for (const SceneObject* root : app.roots()) writeNode(line_, *root, first);
  line_ << "]}\n";
  put();
}

}  // namespace ll::sim
