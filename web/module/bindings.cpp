// What the page calls: faces and QR texts in, camera frames in and an application frame run, and
// the test interface's reads. Pixels come through the module's heap (the page copies them in).

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "web/module/page_faces.h"
#include "web/module/page_qr.h"
#include "web/module/web_app.h"

namespace {

using emscripten::val;

const std::uint8_t* pixels(std::uintptr_t address) { return reinterpret_cast<const std::uint8_t*>(address); }

void putFace(const std::string& name, std::uintptr_t rgba, int width, int height) {
  ll::web::putFace(name, pixels(rgba), width, height);
}

void frame(ll::web::WebApp& app, std::uintptr_t rgba, int width, int height) { app.frame(pixels(rgba), width, height); }

double frames(const ll::web::WebApp& app) { return static_cast<double>(app.frames()); }

val logLines(const ll::web::WebApp& app) {
  val lines = val::array();
  for (const std::string& text : app.log()) lines.call<void>("push", text);
  return lines;
}

// {item, corners}: the printed face's top-left, top-right, bottom-right, bottom-left in pixels.
val tracked(const ll::web::WebApp& app) {
  val items = val::array();
  for (const ll::camera::SeenItem& seen : app.items()) {
    if (!seen.tracked) continue;
    val corners = val::array();
    for (const cv::Point2f& p : seen.corners) {
      val xy = val::array();
      xy.call<void>("push", p.x);
      xy.call<void>("push", p.y);
      corners.call<void>("push", xy);
    }
    val item = val::object();
    item.set("item", seen.name);
    item.set("corners", corners);
    items.call<void>("push", item);
  }
  return items;
}

// The camera's pinhole as the kit places items with it: [fx, fy, cx, cy, skew] in pixels.
val lens(const ll::web::WebApp& app) {
  const cv::Matx33d& k = app.intrinsics().matrix;
  val out = val::array();
  for (double v : {k(0, 0), k(1, 1), k(0, 2), k(1, 2), k(0, 1)}) out.call<void>("push", v);
  return out;
}

val run(ll::web::WebApp& app, const std::string& line) {
  const ll::web::RunReply reply = app.run(line);
  val result = val::object();
  result.set("ok", reply.ok);
  result.set("message", reply.message);
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(ledgerlens) {
  emscripten::function("putFace", &putFace);
  emscripten::function("putQrText", &ll::web::putQrText);
  emscripten::class_<ll::web::WebApp>("App")
      .constructor<std::string>()
      .function("frame", &frame)
      .function("frames", &frames)
      .function("ended", &ll::web::WebApp::ended)
      .function("log", &logLines)
      .function("tracked", &tracked)
      .function("run", &run)
      .function("touch", &ll::web::WebApp::touch)
      .function("touchNode", &ll::web::WebApp::touchNode)
      .function("lens", &lens)
      .function("takeFrames", &ll::web::WebApp::takeFrames);
}
