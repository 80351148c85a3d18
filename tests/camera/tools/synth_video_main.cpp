// ll_synth_video: writes one of the named synthetic clips as an MJPG AVI at 30 frames per second,
// for `ledgerlens camera --video` and for the session tests of the camera backend.
//
//   ll_synth_video --scenario NAME --out FILE.avi [--corners FILE.csv] [--content DIR]
//   ll_synth_video --list
//
// Exit status: 0 written, 2 when the arguments are wrong or the clip cannot be written.

#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "content/default_content.h"
#include "synth/synthetic_video.h"

namespace {

using namespace ll::camera::synth;

constexpr double kFramesPerSecond = 30;

struct Scenario {
  const char* summary;
  std::function<Scene(const ll::content::ContentFiles&)> build;
};

// "still-card": 640x480, 240 frames (8 s). Frames 0-14 show the background only. From frame 15 on,
// card T-03 stands still with its centre at pixel (320, 240), facing the camera, 400 px tall: its
// 60x90 mm become 266.7x400 px (400/90 = 4.44 px a millimetre; the face image's whole pixels make
// the width 266.8), its top-left corner is at (186.6, 40), its 24 mm QR square at (4, 64) mm is
// 107 px wide (about 4.3 px a module). A field at (x mm, y mm) from the card's top-left corner is at
// pixel (320 + (x-30)*400/90, 240 + (y-45)*400/90), within 0.1 px (pixel centres at whole numbers).
// Sensor noise of sigma 2 grey levels in every frame; the background stands still.
Scene stillCard(const ll::content::ContentFiles& files) {
  Scene scene;
  scene.frameCount = 240;
  scene.background = {BackgroundKind::Clutter, 11};
  scene.items.push_back({"T-03", kitFace("T-03", files), still({{320, 240}, 400}, 15)});
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    return e;
  };
  return scene;
}

// "tour": 450 frames (15 s) of items coming and going over a drifting desk. T-01 slides in from the
// left, turns away to 35 degrees and back, rolls and leaves to the right; C-01 and Page-1 come in
// together, a fingertip passes over C-01, the light dims and comes back, and both leave; the
// Level-1 board comes in tilted 30 degrees so that its QR code is read at a slant, and leaves.
Scene tour(const ll::content::ContentFiles& files) {
  Scene scene;
  scene.frameCount = 450;
  scene.background = {BackgroundKind::Clutter, 23};
  scene.background.panMargin = 40;
  scene.background.pan = [](int f) {
    return cv::Point2d(40 + 25 * std::sin(f / 70.0), 40 + 15 * std::sin(f / 95.0 + 1));
  };
  scene.items.push_back({"T-01", kitFace("T-01", files),
                         keyframed({{0, {{-160, 250}, 330}},
                                    {50, {{300, 240}, 330}},
                                    {90, {{320, 240}, 330, 0, 0, 35}},
                                    {130, {{320, 240}, 330, 20, 15, 0}},
                                    {160, {{360, 230}, 300, 20, 0, 0}},
                                    {200, {{820, 220}, 300, 0, 0, 0}}})});
  scene.items.push_back({"C-01", kitFace("C-01", files),
                         keyframed({{190, {{180, -200}, 260}},
                                    {230, {{170, 230}, 260}},
                                    {320, {{180, 235}, 260, -5}},
                                    {360, {{-200, 260}, 260, -5}}})});
  scene.items.push_back({"Page-1", kitFace("Page-1", files),
                         keyframed({{200, {{450, 700}, 220}},
                                    {240, {{450, 260}, 220, 0, 10}},
                                    {320, {{440, 250}, 220, 3, 10}},
                                    {365, {{900, 250}, 220, 3}}})});
  scene.items.push_back({"Level-1", kitFace("Level-1", files),
                         keyframed({{370, {{320, 800}, 400, 0, 30}},
                                    {400, {{320, 240}, 400, 0, 30}},
                                    {425, {{330, 240}, 400, 0, 25, 10}},
                                    {449, {{330, -300}, 400, 0, 25, 10}}})});
  scene.effects = [](int f) {
    FrameEffects e;
    e.noiseSigma = 2.5;
    e.blurSigma = 0.6;
    if (f >= 255 && f < 285) e.occluders.push_back(cv::Rect(60 + (f - 255) * 6, 150, 60, 140));
    if (f >= 290 && f < 320) {
      const double dim = std::sin((f - 290) / 30.0 * 3.14159265);
      e.contrast = 1 - 0.45 * dim;
      e.brightness = 10 * dim;
    }
    return e;
  };
  return scene;
}

// "table": 300 frames (10 s) with four items in view at once, T-02, C-02, Page-2 and the Level-2
// board, each drifting slowly and tilting a little while the camera drifts over the desk.
Scene table(const ll::content::ContentFiles& files) {
  Scene scene;
  scene.frameCount = 300;
  scene.background = {BackgroundKind::Clutter, 37};
  scene.background.panMargin = 30;
  scene.background.pan = [](int f) { return cv::Point2d(30 + 20 * std::sin(f / 60.0), 30 + 12 * std::cos(f / 80.0)); };
  scene.items.push_back({"Level-2", kitFace("Level-2", files),
                         keyframed({{0, {{480, 330}, 260, 0, 10}}, {150, {{470, 320}, 270, 4, 18, -8}},
                                    {299, {{480, 335}, 255, -3, 5, 10}}})});
  scene.items.push_back({"Page-2", kitFace("Page-2", files),
                         keyframed({{0, {{200, 370}, 170}}, {150, {{210, 360}, 180, -4, 12}},
                                    {299, {{195, 372}, 170, 2, 0, 12}}})});
  scene.items.push_back({"T-02", kitFace("T-02", files),
                         keyframed({{0, {{120, 140}, 220}}, {150, {{130, 150}, 230, 6, -10, 15}},
                                    {299, {{118, 138}, 215, -4, 10, 0}}})});
  scene.items.push_back({"C-02", kitFace("C-02", files),
                         keyframed({{0, {{320, 130}, 210, 8}}, {150, {{330, 125}, 215, -2, 15}},
                                    {299, {{315, 135}, 205, 10, 0, -15}}})});
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    e.blurSigma = 0.5;
    return e;
  };
  return scene;
}

const std::map<std::string, Scenario>& scenarios() {
  static const std::map<std::string, Scenario> all{
      {"still-card", {"T-03 still at the centre from frame 15 (8 s)", stillCard}},
      {"tour", {"cards, a page and a board entering, tilting, occluded and leaving (15 s)", tour}},
      {"table", {"four items in view at once, drifting (10 s)", table}},
  };
  return all;
}

void printUsage(std::ostream& out) {
  out << "usage: ll_synth_video --scenario NAME --out FILE.avi [--corners FILE.csv] [--content DIR]\n"
      << "       ll_synth_video --list\n";
}

int usage(const std::string& problem) {
  std::cerr << "ll_synth_video: " << problem << "\n";
  printUsage(std::cerr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenario, out, corners, contentDir = LL_CONTENT_DIR;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--list") {
      for (const auto& [name, s] : scenarios()) std::cout << name << "  " << s.summary << "\n";
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::cout << "ll_synth_video: writes a synthetic clip of the printed kit (--list names them)\n";
      printUsage(std::cout);
      return 0;
    }
    std::string* value = arg == "--scenario" ? &scenario
                         : arg == "--out"    ? &out
                         : arg == "--corners" ? &corners
                         : arg == "--content" ? &contentDir
                                              : nullptr;
    if (!value) return usage("unknown argument \"" + arg + "\"");
    if (i + 1 >= args.size() || args[i + 1].empty()) return usage(arg + " needs a value");
    *value = args[++i];
  }
  if (scenario.empty()) return usage("--scenario is missing");
  if (out.empty()) return usage("--out is missing");
  const auto found = scenarios().find(scenario);
  if (found == scenarios().end()) {
    std::string names;
    for (const auto& [name, s] : scenarios()) names += (names.empty() ? "" : ", ") + name;
    return usage("unknown scenario \"" + scenario + "\" (known: " + names + ")");
  }
  try {
    const ll::content::ContentFiles files = ll::content::loadContentFiles(contentDir);
    const SyntheticVideo video(found->second.build(files));
    writeVideo(video, out, kFramesPerSecond, corners);
    std::cout << "wrote " << out << ": " << scenario << ", " << video.frameCount() << " frames of "
              << video.frameSize().width << "x" << video.frameSize().height << "\n";
  } catch (const std::exception& e) {
    std::cerr << "ll_synth_video: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
