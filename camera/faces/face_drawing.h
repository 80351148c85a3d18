#pragma once
// The drawing of a printed face in millimetres, shared by the face images and the printed sheet,
// so that both show the same face.

#include <cairo.h>

#include "camera/faces/lettering.h"
#include "content/default_content.h"
#include "content/kit_items.h"

namespace ll::camera {

// Draws the face of `item` over (0,0)-(width,height) mm of content::layoutFor(item), in the
// context's user units taken as millimetres: white paper, the frame with its title band and
// panels, the fields, the name plate, the QR code.
void drawItemFace(cairo_t* cr, const content::KitItem& item, const content::ContentFiles& files);

// Where the item's name is printed large (boards, pages, the Level 3 item), in millimetres; clear of
// every field and of the QR code. Zero width for cards, whose number field carries the name.
TextBox namePlate(const content::KitItem& item);

}  // namespace ll::camera
