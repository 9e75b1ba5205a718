// The child's own traces on a real GL context: capital A traced badly, well and in between, each
// in another pencil; the kept pictures are the board's canvas at completion scaled down, the
// corner's details show the three side by side, and the report's pages carry the child's name,
// the day and the first and latest traces. A tour of every glyph of the five first families gives
// the store's growth.
#include <gtest/gtest.h>

#include <filesystem>

#include "gl_fixture.h"
#include "grownups/parents_corner.h"
#include "grownups/progress_report.h"
#include "platform/render/image.h"
#include "platform/share/picture_keeper.h"
#include "shell/kept_traces.h"
#include "shell/practice_record.h"
#include "shell/progress_store.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"
#include "tracing/board.h"
#include "tracing/trace_capture.h"
#include "tracing/tracing_scene.h"

namespace kept_traces_pixels {

using engine::Image;
using game_test::GameHarness;
using shell::TraceSlot;
using Strokes = std::vector<std::vector<engine::Point>>;

// The game's GL renderer goes while its context is current: a later test's context is not its.
class KeptTracesPixels : public engine::testing::GlTest {
 protected:
  void TearDown() override {
    engine::Director::shared().setRenderer(engine::makeNullRenderer());
    GlTest::TearDown();
  }
};

const Strokes& strokesOf(const std::string& family, int glyph) {
  static const std::vector<tracing_test::GlyphStrokes> all = tracing_test::readStrokes();
  for (const auto& g : all)
    if (g.family == family && g.glyph == glyph) return g.strokes;
  static const Strokes none;
  ADD_FAILURE() << "no strokes for " << family << " " << glyph;
  return none;
}

// The strokes traced on the open board as a child would, in the pencil given (none: as it is);
// the canvas as it was when the glyph was finished, read before each lift.
std::optional<Image> traceOnBoard(GameHarness& game, const Strokes& strokes, std::optional<int> pencil) {
  auto* board = game.screen<TracingScene>();
  if (!board) return std::nullopt;
  if (pencil) game.tapNode(board->pencilSprites()[size_t(*pencil)]);
  std::optional<Image> canvas;
  for (const auto& line : strokes) {
    if (line.empty() || board->drawingLocked()) break;
    game.downDesign(line[0] + tracing_test::kPaintOffset);
    for (size_t i = 1; i < line.size(); ++i) game.moveDesign(line[i] + tracing_test::kPaintOffset);
    canvas = engine::Director::shared().renderer().readRenderTarget(board->canvasTexture()->target());
    game.upDesign(line.back() + tracing_test::kPaintOffset);
  }
  return board->drawingLocked() ? canvas : std::nullopt;
}

void openBoard(GameHarness& game, const shell::FamilyDescription& family, int glyph) {
  WhichCatagory = family.category;
  alphabetCNT = glyph;
  engine::Director::shared().replaceScene(family.boardScene());
  game.wait(0.05);
}

// The kept picture against the canvas scaled down the same way: where the canvas is painted
// through, the picture shows the paint's colour; where nothing is painted, it is white or the
// faint outline, never paint.
void expectCanvasPixels(const Image& kept, const Image& canvas, const std::string& what) {
  const Image paint = tracing::downscaleToTrace(canvas);
  ASSERT_EQ(kept.width, paint.width);
  ASSERT_EQ(kept.height, paint.height);
  int painted = 0, wrong = 0;
  for (size_t i = 0; i < paint.pixels.size(); i += 4) {
    const int a = paint.pixels[i + 3];
    if (a >= 250) {
      ++painted;
      for (size_t c = 0; c < 3; ++c) wrong += std::abs(kept.pixels[i + c] - paint.pixels[i + c]) > 48;
    } else if (a == 0) {
      wrong += std::min({kept.pixels[i], kept.pixels[i + 1], kept.pixels[i + 2]}) < 150;
    }
  }
  EXPECT_GT(painted, 400) << what;
  EXPECT_LT(wrong, painted / 50) << what << ": " << wrong << " pixels unlike the canvas of " << painted;
}

// The mean colour of a rectangle of an image (rows from the top).
std::array<double, 3> meanOf(const Image& image, int x0, int y0, int x1, int y1) {
  std::array<double, 3> sum{0, 0, 0};
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x, ++n)
      for (int c = 0; c < 3; ++c) sum[size_t(c)] += image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(c)];
  for (double& s : sum) s /= std::max(n, 1);
  return sum;
}

bool closeMeans(std::array<double, 3> a, std::array<double, 3> b, double tolerance) {
  for (size_t c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  return true;
}

// The ink in a label's box on a page: dark pixels where the layout puts the text.
int inkUnder(const Image& page, const engine::Label* label) {
  engine::Rect r = label->boundingBox();
  for (const engine::Node* n = label->getParent(); n && n->getParent(); n = n->getParent())
    r.origin = r.origin + n->getPosition();
  int ink = 0;
  for (int y = int(r.origin.y); y < int(r.maxY()); ++y)
    for (int x = int(r.origin.x); x < int(r.maxX()); ++x)
      ink += engine::testing::pixelAt(page, x, page.height - 1 - y)[0] < 140;
  return ink;
}

TEST_F(KeptTracesPixels, ABadlyWellAndInBetweenShownAsTraced) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("traces-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  GameHarness game;
  engine::Director::shared().setRenderer(std::move(renderer));
  engine::Director::shared().setPictureKeeper(engine::makeFolderPictureKeeper(folder));
  game.launch(1024, 768);
  const shell::FamilyDescription& capitals = *shell::familyOfCategory(1);
  const Strokes& a = strokesOf("capital", 1);
  Strokes backwards;
  for (auto it = a.rbegin(); it != a.rend(); ++it) backwards.push_back({it->rbegin(), it->rend()});
  Strokes between = a;
  std::reverse(between.begin() + 1, between.end());  // the first stroke, then the others the wrong way round
  for (size_t k = 1; k < between.size(); ++k) std::reverse(between[k].begin(), between[k].end());

  struct Try {
    const char* what;
    const Strokes* strokes;
    int pencil;
    std::optional<Image> canvas;
    int stars = -1;
  };
  std::vector<Try> tries{{"badly", &backwards, 2, {}}, {"well", &a, 8, {}}, {"in between", &between, 5, {}}};
  for (Try& t : tries) {
    openBoard(game, capitals, 1);
    t.canvas = traceOnBoard(game, *t.strokes, t.pencil);
    ASSERT_TRUE(t.canvas) << t.what << ": finished";
    game.wait(1.1);
    t.stars = shell::filledStars(game.store().getString(capitals.ratingKey(0)));
  }
  EXPECT_LT(tries[0].stars, tries[2].stars) << "badly below in between";
  EXPECT_EQ(tries[1].stars, 3) << "well";
  EXPECT_LT(tries[2].stars, 3) << "in between below well";

  const shell::GlyphTraces kept = shell::keptTraces(game.store(), capitals, 0);
  const std::pair<TraceSlot, const Try*> slots[] = {
      {TraceSlot::First, &tries[0]}, {TraceSlot::Best, &tries[1]}, {TraceSlot::Latest, &tries[2]}};
  std::vector<Image> pictures;
  for (const auto& [slot, t] : slots) {
    ASSERT_TRUE(kept[slot]) << shell::traceSlotLabel(slot);
    EXPECT_EQ(kept[slot]->stars, t->stars) << shell::traceSlotLabel(slot);
    std::optional<Image> picture = shell::tracePicture(*kept[slot]);
    ASSERT_TRUE(picture);
    expectCanvasPixels(*picture, *t->canvas, std::string(shell::traceSlotLabel(slot)) + " (" + t->what + ")");
    pictures.push_back(*picture);
  }
  // The faint outline shows where the finger did not paint: light, but not white everywhere.
  int outline = 0;
  for (size_t i = 0; i < pictures[0].pixels.size(); i += 4) outline += pictures[0].pixels[i] < 250 && pictures[0].pixels[i] > 150;
  EXPECT_GT(outline, 50);

  // The corner's details: the three side by side, as kept.
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  ParentsCorner* corner = game.screen<ParentsCorner>();
  ASSERT_NE(corner, nullptr);
  ASSERT_EQ(corner->tabs[corner->shownFamily].family, &capitals);
  game.tapNode(corner->cells[0].cell);
  game.wait(0.05);
  ASSERT_EQ(corner->detailsTraces.size(), 3u);
  const char* titles[] = {"first \xC2\xB7 ", "best \xC2\xB7 3 stars", "latest \xC2\xB7 "};
  const std::optional<Image> frame = engine::Director::shared().renderer().readFrame();
  ASSERT_TRUE(frame);
  for (size_t k = 0; k < 3; ++k) {
    const TracePicture& shown = corner->detailsTraces[k];
    EXPECT_EQ(shown.slots, std::vector<TraceSlot>{slots[k].first});
    EXPECT_TRUE(shown.title->getString().starts_with(titles[k])) << shown.title->getString();
    EXPECT_EQ(shown.when->getString(), kept[slots[k].first]->when);
    const engine::Rect r = GameHarness::worldRect(shown.picture);
    const auto onScreen = meanOf(*frame, int(r.origin.x) + 2, frame->height - int(r.maxY()) + 2, int(r.maxX()) - 2,
                                 frame->height - int(r.origin.y) - 2);
    EXPECT_TRUE(closeMeans(onScreen, meanOf(pictures[k], 2, 2, pictures[k].width - 2, pictures[k].height - 2), 10))
        << "the " << shell::traceSlotLabel(slots[k].first) << " picture on the screen";
  }
  // Pencils of other colours: the three are told apart.
  EXPECT_FALSE(closeMeans(meanOf(pictures[0], 0, 0, 128, 96), meanOf(pictures[1], 0, 0, 128, 96), 4));

  // The report: its pages decode, with the name and today's date where the layout puts them,
  // and A's first and latest traces.
  game.tapNode(corner->cells[0].cell);  // closes the details
  game.clearEvents();
  game.tapNode(corner->reportButton);
  const auto kept_ = game.ofKind("picture");
  const ProgressReport layout = buildProgressReport(game.store(), shell::familiesPractisable());
  ASSERT_EQ(kept_.size(), layout.pages.size());
  const std::optional<Image> page = engine::loadImageFile(std::filesystem::path(kept_[0]->str("where")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, kReportPageWidth);
  EXPECT_EQ(page->height, kReportPageHeight);
  const std::string today = shell::practiceTimeNow().substr(0, 10);
  EXPECT_EQ(layout.name->getString(), "Child 1");
  EXPECT_EQ(layout.madeOn->getString(), "Made on " + today);
  EXPECT_EQ(layout.period->getString(), "From " + today + " to " + today);
  EXPECT_EQ(layout.tried->getString(), "1");
  EXPECT_EQ(layout.mastered->getString(), "1");
  EXPECT_NE(layout.timePractised->getString(), "not recorded") << "the boards' time, as the store keeps it";
  EXPECT_GT(inkUnder(*page, layout.name), 400) << "the name is drawn at the top";
  EXPECT_GT(inkUnder(*page, layout.madeOn), 100) << "the date is drawn under it";
  EXPECT_GT(inkUnder(*page, layout.period), 100);
  const std::array<double, 3> white{255, 255, 255};
  EXPECT_TRUE(closeMeans(meanOf(*page, 0, 60, 30, 200), white, 1)) << "printable on white";
  ASSERT_EQ(layout.improved.size(), 1u);
  ASSERT_EQ(layout.improved[0].pictures.size(), 2u) << "A's first and latest";
  for (size_t k = 0; k < 2; ++k) {
    const engine::Sprite* sprite = layout.improved[0].pictures[k].picture;
    const engine::Rect r = sprite->boundingBox();
    const auto onPage = meanOf(*page, int(r.origin.x) + 2, page->height - int(r.maxY()) + 2, int(r.maxX()) - 2,
                               page->height - int(r.origin.y) - 2);
    const Image& want = pictures[k == 0 ? 0 : 2];
    EXPECT_TRUE(closeMeans(onPage, meanOf(want, 2, 2, want.width - 2, want.height - 2), 10)) << k;
  }
  std::filesystem::remove_all(folder);
}

// Every glyph of the corner's five first families traced once: the store's growth from the
// traces, kept as the figure the documentation states.
TEST_F(KeptTracesPixels, ATourOfEveryGlyphGrowsTheStoreByItsTraces) {
  GameHarness game;
  engine::Director::shared().setRenderer(std::move(renderer));
  game.launch(1024, 768);
  const auto families = shell::familiesPractisable();
  ASSERT_GE(families.size(), 5u);
  auto bytes = [&](bool tracesOnly) {
    size_t n = 0;
    for (const auto& [key, value] : game.store().all())
      if (!tracesOnly || key.starts_with(shell::kTracePrefix)) n += key.size() + value.size();
    return n;
  };
  const size_t before = bytes(false);
  int glyphs = 0, kept = 0;
  size_t largest = 0;
  for (size_t f = 0; f < 5; ++f)
    for (int glyph = 1; glyph <= families[f]->glyphCount; ++glyph) {
      openBoard(game, *families[f], glyph);
      ASSERT_TRUE(traceOnBoard(game, strokesOf(families[f]->id, glyph), std::nullopt)) << families[f]->id << " " << glyph;
      // Two long frames to the rating: a frame drawn costs more than the rest of a glyph.
      for (int k = 0; k < 5; ++k) game.frame(0.1);
      ++glyphs;
      const shell::GlyphTraces traces = shell::keptTraces(game.store(), *families[f], glyph - 1);
      if (traces[TraceSlot::First]) ++kept, largest = std::max(largest, traces[TraceSlot::First]->png.size());
    }
  EXPECT_EQ(glyphs, 115);
  EXPECT_EQ(kept, glyphs) << "a trace for every glyph";
  const size_t traces = bytes(true), growth = bytes(false) - before;
  std::printf("tour of %d glyphs: traces %zu bytes (%.0f a glyph, largest picture %zu bytes); the store grew %zu bytes\n",
              glyphs, traces, double(traces) / glyphs, largest, growth);
  RecordProperty("trace_bytes", int(traces));
  RecordProperty("store_growth_bytes", int(growth));
  // Three per glyph at most: a glyph's worst case is three such pictures.
  EXPECT_LT(traces, size_t(glyphs) * 3000) << "about 1 KB a glyph once";
  EXPECT_LT(size_t(glyphs) * 3 * (largest * 4 / 3 + 64), size_t(1) << 21) << "three of the largest for every glyph stays under 2 MB";
}

}  // namespace kept_traces_pixels
