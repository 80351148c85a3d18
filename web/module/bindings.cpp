// What the page calls: faces and QR texts in, camera frames in and an application frame run, and
// the test interface's reads. Pixels come through the module's heap (the page copies them in).

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "web/app/page_faces.h"
#include "web/app/page_qr.h"
#include "web/app/web_app.h"

namespace {

using emscripten::val;

const std::uint8_t* pixels(std::uintptr_t address) { return reinterpret_cast<const std::uint8_t*>(address); }

// Hands a grey image to the page's reader (Module.onQrImage), which takes it only while not busy.
EM_JS(void, ll_offer_qr_image, (const unsigned char* pixels, int width, int height, int step, int small), {
  if (Module.onQrImage) Module.onQrImage(HEAPU8.slice(pixels, pixels + height * step), width, height, step, !!small);
});

void putFace(ll::web::PageFaces& faces, const std::string& name, std::uintptr_t rgba, int width, int height) {
  faces.put(name, pixels(rgba), width, height);
}

// The application with the page's QR reader: what the page makes once the faces are in.
class ModuleApp {
 public:
  ModuleApp(const std::string& contentDir, const ll::web::PageFaces& faces)
      : qr_([](const cv::Mat& grey, bool small) {
          ll_offer_qr_image(grey.data, grey.cols, grey.rows, static_cast<int>(grey.step[0]), small ? 1 : 0);
        }),
        app_(contentDir, [&faces](const ll::content::KitItem& item, const ll::content::ContentFiles&,
                                  double pixelsPerMm) { return faces.draw(item, pixelsPerMm); },
             [this](const cv::Mat& grey, bool small) { return qr_.decode(grey, small); }) {}
  ll::web::WebApp& app() { return app_; }
  void putQrText(const std::string& text) { qr_.put(text); }

 private:
  ll::web::PageQr qr_;
  ll::web::WebApp app_;
};

ll::web::WebApp& of(ModuleApp& m) { return m.app(); }
const ll::web::WebApp& of(const ModuleApp& m) { return const_cast<ModuleApp&>(m).app(); }

void frame(ModuleApp& app, std::uintptr_t rgba, int width, int height) { of(app).frame(pixels(rgba), width, height); }

double frames(const ModuleApp& app) { return static_cast<double>(of(app).frames()); }

bool ended(const ModuleApp& app) { return of(app).ended(); }

val logLines(const ModuleApp& app) {
  val lines = val::array();
  for (const std::string& text : of(app).log()) lines.call<void>("push", text);
  return lines;
}

// {item, corners}: the printed face's top-left, top-right, bottom-right, bottom-left in pixels.
val tracked(const ModuleApp& app) {
  val items = val::array();
  for (const ll::camera::SeenItem& seen : of(app).items()) {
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
val lens(const ModuleApp& app) {
  const cv::Matx33d& k = of(app).intrinsics().matrix;
  val out = val::array();
  for (double v : {k(0, 0), k(1, 1), k(0, 2), k(1, 2), k(0, 1)}) out.call<void>("push", v);
  return out;
}

val run(ModuleApp& app, const std::string& line) {
  const ll::web::RunReply reply = of(app).run(line);
  val result = val::object();
  result.set("ok", reply.ok);
  result.set("message", reply.message);
  return result;
}

bool touch(ModuleApp& app, double x, double y) { return of(app).touch(x, y); }
bool touchNode(ModuleApp& app, int node) { return of(app).touchNode(node); }
std::string takeFrames(ModuleApp& app) { return of(app).takeFrames(); }

}  // namespace

EMSCRIPTEN_BINDINGS(ledgerlens) {
  emscripten::class_<ll::web::PageFaces>("Faces").constructor<>().function("put", &putFace);
  // The faces must outlive the application: the page keeps the object it made them in.
  emscripten::class_<ModuleApp>("App")
      .constructor<std::string, const ll::web::PageFaces&>()
      .function("putQrText", &ModuleApp::putQrText)
      .function("frame", &frame)
      .function("frames", &frames)
      .function("ended", &ended)
      .function("log", &logLines)
      .function("tracked", &tracked)
      .function("run", &run)
      .function("touch", &touch)
      .function("touchNode", &touchNode)
      .function("lens", &lens)
      .function("takeFrames", &takeFrames);
}
