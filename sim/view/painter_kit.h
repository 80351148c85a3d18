#pragma once
// What the session page's painter is made with: the screen's size, the printed items (their
// sizes, fields, QR codes and the cards they use) and the pictures' art, as one JSON object. A
// page carries it once; the browser build's site carries it as a file, written by the desktop
// build (the QR codes' modules come from a library the browser build leaves out).

#include <string>

#include "content/default_content.h"

namespace ll::sim::view {

std::string painterKitJson(const content::ContentFiles& files);

}  // namespace ll::sim::view
