#pragma once
// A fresh start of the application on some content, driven line by line as a session would drive
// it, for the tests of hostile input and faulty content.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/default_content.h"
#include "engine/core/log.h"
#include "runner/session_runner.h"

namespace ll::soak {

inline content::ContentFiles defaultContent() { return content::loadContentFiles(LL_CONTENT_DIR); }

class Harness {
 public:
  explicit Harness(const content::ContentFiles& files = defaultContent()) : runner_(files, quiet(), out_) {
    runner_.startUp();
  }

  Application& app() { return runner_.host().app(); }

  // Runs session lines (one per line, as in a file); a line that cannot run fails the test.
  void play(const std::string& text) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      std::optional<sim::SessionLine> parsed = sim::parseSessionLine("test", ++number, line);
      if (parsed && !runner_.runLine(*parsed, "test")) {
        ADD_FAILURE() << "'" << line << "' could not run: " << out_.str();
        return;
      }
    }
  }

  // Log lines of this level (every level when none is given) that contain `part`.
  std::vector<std::string> logged(const std::string& part, std::optional<LogLevel> level = std::nullopt) {
    std::vector<std::string> found;
    for (const LogLine& line : app().log().lines()) {
      if ((!level || line.level == *level) && line.text.find(part) != std::string::npos) found.push_back(line.text);
    }
    return found;
  }
  std::vector<std::string> errors() { return logged("", LogLevel::Error); }

 private:
  static sim::RunOptions quiet() {
    sim::RunOptions options;
    options.quiet = true;
    return options;
  }
  std::ostringstream out_;
  sim::SessionRunner runner_;
};

// A copy of the default content in a folder of its own, to be edited by a test, removed with it.
class ContentCopy {
 public:
  ContentCopy() {
    std::mt19937_64 random{std::random_device{}()};
    dir_ = std::filesystem::temp_directory_path() / ("ll_content_" + std::to_string(random()));
    std::filesystem::copy(LL_CONTENT_DIR, dir_, std::filesystem::copy_options::recursive);
  }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;
  ~ContentCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Replaces the first occurrence of `from` in the file (relative to the content folder) by `to`.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = read(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "'" << from << "' is not in " << file;
    text.replace(at, from.size(), to);
    write(file, text);
  }
  // Removes the first line (after the first) that starts with `start`.
  void removeLine(const std::string& file, const std::string& start) {
    const std::string text = read(file);
    const std::size_t at = text.find("\n" + start);
    ASSERT_NE(at, std::string::npos) << "no line starts with '" << start << "' in " << file;
    const std::size_t end = text.find('\n', at + 1);
    write(file, text.substr(0, at) + (end == std::string::npos ? "\n" : text.substr(end)));
  }
  content::ContentFiles load() const { return content::loadContentFiles(dir_.string()); }

 private:
  std::string read(const std::string& file) const {
    std::ifstream in(dir_ / file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
  }

  std::filesystem::path dir_;
};

}  // namespace ll::soak
