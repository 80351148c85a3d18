// The used-card pictures, the flying field texts and the coin hand-overs (not built yet).

#include "content/scenes/scenes.h"

namespace ll::content {

void buildCardExtras(Application&, const ContentFiles&, const CardExtrasContext&) {}

}  // namespace ll::content
