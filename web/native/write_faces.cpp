// Writes the printed face of every kit item as a PNG at the size the tracker takes its references
// (the long side TrackerSettings gives), named after the items: the browser build's
// references, drawn here because the drawing library is not part of it. Beside them, kit.json:
// the painter's kit, whose QR codes come from a library the browser build leaves out too.
//   ll_site_faces CONTENT_DIR OUT_DIR

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>
#include <opencv2/imgcodecs.hpp>

#include "camera/faces/item_face.h"
#include "camera/tracker/planar_tracker.h"
#include "content/card_layout.h"
#include "content/default_content.h"
#include "content/kit_items.h"
#include "engine/data/output_file.h"
#include "sim/view/painter_kit.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ll_site_faces CONTENT_DIR OUT_DIR\n";
    return 2;
  }
  try {
    const ll::content::ContentFiles files = ll::content::loadContentFiles(argv[1]);
    const fs::path out = argv[2];
    fs::create_directories(out);
    const int longSide = ll::camera::TrackerSettings{}.referenceLongSide;
    for (const ll::content::KitItem& item : ll::content::kitItems()) {
      const ll::content::ItemLayout& layout = ll::content::layoutFor(item);
      const double pixelsPerMm = longSide / std::max<double>(layout.width, layout.height);
      const fs::path file = out / (item.name + ".png");
      std::vector<unsigned char> png;
      if (!cv::imencode(".png", ll::camera::renderItemFace(item, files, pixelsPerMm), png)) {
        throw std::runtime_error(file.string() + ": cannot be encoded");
      }
      ll::writeFileAtomically(file.string(), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    ll::writeFileAtomically((out / "kit.json").string(), ll::sim::view::painterKitJson(files) + "\n");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "ll_site_faces: " << e.what() << "\n";
    return 2;
  }
}
