#include "sim/view/page_writer.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>
#include <string_view>
#include <utility>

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

namespace {

// Writes the bytes to a temporary file beside `path` and renames it over `path` once they are all
// written, so that a failure (a full disk, say) never leaves half a page where a page was.
void replaceWhole(const std::string& path, std::string_view bytes) {
  std::mt19937_64 random{std::random_device{}()};
  const std::string temporary = path + ".tmp-" + std::to_string(random() % 1000000);
  auto fail = [&](int error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error(path + ": cannot be written: " + std::generic_category().message(error));
  };
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (!file) fail(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) fail(written ? errno : writeError);
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) fail(renamed.value());
}

}  // namespace

std::size_t writePage(const std::string& path, const FrameRecorder& recording) {
  const std::string page = pageHtml(recording);
  replaceWhole(path, page);
  return page.size();
}

}  // namespace ll::sim::view
