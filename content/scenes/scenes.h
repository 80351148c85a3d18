#pragma once

#include <vector>

#include "content/default_content.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace ll {
class CardInfoDialog;
class SmoothAR;
}

namespace ll::content {

void buildLoadingScene(Application& app);
void buildMainScene(Application& app, const ContentFiles& files);

// The card and page dialogs, the ghost card and the language panel; `cards` are the card followers
// the dialog home stays by.
// Returns the card dialog.
Ref<CardInfoDialog> buildExplanations(Application& app, const std::vector<Ref<SmoothAR>>& cards);

// The used-card pictures, the flying field texts and the coin hand-overs.
struct CardExtrasContext {
  std::vector<Ref<SmoothAR>> cards;  // every card's follower; their ARContent holds the areas
  Ref<CardInfoDialog> cardDialog;
};
void buildCardExtras(Application& app, const ContentFiles& files, const CardExtrasContext& context);

// The content of each level board, under `content`; returns what its follower fades in.
struct LevelFades {
  std::vector<Ref<Image>> images;
  std::vector<Ref<TextLabel>> texts;
};
void buildLevel1(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades);
void buildLevel2(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades);
void buildLevel3(Application& app, SceneObject& content, const ContentFiles& files, LevelFades& fades);

}  // namespace ll::content
