#include "sim/view/page_writer.h"

#include <string_view>
#include <utility>

#include "engine/data/output_file.h"
#include "sim/view/frame_recorder.h"
#include "sim/view/page_assets.h"

namespace ll::sim::view {

std::string pageHtml(const FrameRecorder& recording) {
  const std::string_view page = pageAsset("page.html");
  if (page.empty()) throw std::logic_error("the session page was not compiled in");
  // Each marker of the template is replaced once, in one pass over the template, so that nothing
  // put in (a QR text in the recording, say) is ever taken for a marker.
  const std::string recordingJson = recording.json();
  // The script's modules, each using those before it: the timeline rebuilds a frame, the painter
  // paints one, the controls play them.
  std::string script;
  for (const char* module : {"timeline.js", "painters.js", "controls.js"}) {
    const std::string_view text = pageAsset(module);
    if (text.empty()) throw std::logic_error("the session page's " + std::string(module) + " was not compiled in");
    script.append(text);
    script += '\n';
  }
  const std::pair<std::string_view, std::string_view> markers[] = {
      {"/*@style@*/", pageAsset("view.css")},
      {"@recording@", recordingJson},
      {"/*@script@*/", script},
  };
  std::string out;
  std::size_t from = 0;
  for (const auto& [marker, value] : markers) {
    const std::size_t at = page.find(marker, from);
    if (at == std::string_view::npos) throw std::logic_error("the page template has no " + std::string(marker));
    out.append(page.substr(from, at - from));
    out.append(value);
    from = at + marker.size();
  }
  out.append(page.substr(from));
  return out;
}

std::size_t writePage(const std::string& path, const FrameRecorder& recording) {
  const std::string page = pageHtml(recording);
  writeFileAtomically(path, page);
  return page.size();
}

}  // namespace ll::sim::view
