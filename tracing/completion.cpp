// Completion and star rating: the test on each lift, the fill, the stars written to the store
// and the rating's voice line.
#include "tracing/tracing_scene.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "shell/game_globals.h"
#include "shell/practice_record.h"
#include "tracing/board_support.h"
#include "tracing/family.h"

using engine::Director;
using engine::Sprite;
using namespace tracing::board;

void TracingScene::checkDraw() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph || !glyph->completion.isMet(hitCount)) return;
  for (int i = 0; i < checkpointCount; ++i)
    if (hitOrder[i] == expectedOrder[i]) ++inOrderCount;
  engine::log("%d", inOrderCount);
  drawingLocked = true;
  canvasTexture->begin();
  canvasTexture->drawNode(colorFillLayer);
  canvasTexture->end();
  scheduleOnce(&TracingScene::popupShow, 0.4);
}

void TracingScene::StarShow() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  const std::optional<int> rating = glyph->stars.ratingFor(inOrderCount);
  if (!rating) return;
  Sprite* stars[] = {popupStar1, popupStar2, popupStar3};
  engine::Texture* filled = *rating > 0 ? Director::shared().textureCache().addImage("StarFill_3.png") : nullptr;
  for (int i = 0; i < *rating; ++i) stars[i]->setTexture(filled);
  shell::writeRating(store(), family_, alphabetCNT - 1, *rating, shell::practiceTimeNow());
}

void TracingScene::lastVocal() {
  const std::string rating = store().getString(family_.ratingKey(ratedGlyph_ - 1));
  const char* file = rating == "0"   ? "A AW THAT'S NOT RIGHT .mp3"
                     : rating == "1" ? "App_vocal_3.mp3"
                     : rating == "2" ? "App_vocal_2.mp3"
                     : rating == "3" ? "App_vocal_1.mp3"
                                     : nullptr;
  if (file) Director::shared().audio().playEffect(file);
}
