#pragma once

#include "content/default_content.h"

namespace ll::content {

void buildLoadingScene(Application& app);
void buildMainScene(Application& app, const ContentFiles& files);

}  // namespace ll::content
