// The parents' report picture on a real GL context: every family's progress after a short
// session, drawn to PNG pages in the folder the host gave, showing what the corner's pages show.
#include <gtest/gtest.h>

#include <filesystem>

#include "gl_fixture.h"
#include "grownups/parents_corner.h"
#include "grownups/progress_report.h"
#include "platform/render/image.h"
#include "platform/share/picture_keeper.h"
#include "shell/practice_record.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"
#include "support/practice_play.h"

namespace {

using engine::testing::near;
using engine::testing::pixelAt;
using game_test::GameHarness;

class ProgressReport : public engine::testing::GlTest {};

TEST_F(ProgressReport, ThePictureShowsEveryFamilysStarsAndTheGlyphsToPractise) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("report-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  GameHarness game;
  engine::Director::shared().setRenderer(std::move(renderer));
  engine::Director::shared().setPictureKeeper(engine::makeFolderPictureKeeper(folder));
  game.launch(1024, 768);
  game_test::playAThenBTwice(game);
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  ParentsCorner* corner = game.screen<ParentsCorner>();
  ASSERT_NE(corner, nullptr);
  std::vector<const shell::FamilyDescription*> families;
  for (const auto& tab : corner->tabs) families.push_back(tab.family);
  ASSERT_EQ(families, shell::familiesPractisable());
  ASSERT_GE(families.size(), 3u);
  ASSERT_EQ(families[1]->category, 2);
  ASSERT_EQ(families[2]->category, 3);
  // Small c once with one star, the number 2 with three: not on the page, which shows the capitals.
  shell::writeRating(game.store(), *families[1], 2, 1, "2026-01-02 03:04");
  shell::writeRating(game.store(), *families[2], 2, 3, "2026-01-02 03:05");
  game.clearEvents();
  game.tapNode(corner->reportButton);

  const auto kept = game.ofKind("picture");
  // The same report, for where its cells are.
  const ::ProgressReport layout = buildProgressReport(game.store(), families);
  ASSERT_EQ(kept.size(), layout.pages.size()) << "a PNG a page";
  ASSERT_EQ(layout.sections().size(), families.size());
  std::vector<engine::Image> pages;
  for (size_t k = 0; k < kept.size(); ++k) {
    const std::filesystem::path where = kept[k]->str("where");
    EXPECT_EQ(where.parent_path(), folder);
    EXPECT_TRUE(where.filename().string().starts_with("progress-report-"));
    if (k == 0) EXPECT_TRUE(corner->reportLine->getString().ends_with(": " + where.string())) << corner->reportLine->getString();
    else EXPECT_TRUE(where.filename().string().ends_with("-page-" + std::to_string(k + 1) + ".png")) << where;
    std::optional<engine::Image> png = engine::loadImageFile(where);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, kReportPageWidth);
    ASSERT_EQ(png->height, kReportPageHeight);
    pages.push_back(std::move(*png));
  }
  for (size_t k = 3; k < layout.sections().size(); ++k)
    EXPECT_TRUE(layout.sections()[k]->cells.empty()) << "never practised: " << layout.sections()[k]->title->getString();
  // The page a section is on.
  auto pageOf = [&](size_t s) -> const engine::Image& {
    const ProgressSection* section = layout.sections()[s];
    for (size_t k = 0; k < layout.pages.size(); ++k)
      for (const ProgressSection& on : layout.pages[k].sections)
        if (&on == section) return pages[k];
    ADD_FAILURE() << "section " << s << " on no page";
    return pages[0];
  };

  // A point of cell i of section s: its lower-left corner plus (dx, dy), rows from the top.
  auto at = [&](size_t s, int i, float dx, float dy) {
    const ProgressSection& section = *layout.sections()[s];
    const engine::Point p = section.node->getPosition() + section.cells[size_t(i)].cell->getPosition() +
                            engine::Point{dx, dy};
    const engine::Image& png = pageOf(s);
    return pixelAt(png, int(p.x), png.height - 1 - int(p.y));
  };
  const std::array<int, 4> plain{232, 238, 250, 255}, practise{255, 222, 190, 255};
  EXPECT_TRUE(near(at(0, 0, 4, 4), plain)) << "A is a plain cell";
  EXPECT_TRUE(near(at(0, 1, 4, 4), plain)) << "B, rated 0 and then 2: practised since";
  EXPECT_TRUE(near(at(0, 2, 4, 4), plain));
  EXPECT_TRUE(near(at(1, 2, 4, 4), practise)) << "small c, rated 1";
  EXPECT_TRUE(near(at(1, 0, 4, 4), plain));
  EXPECT_TRUE(near(at(2, 2, 4, 4), plain)) << "the number, rated 3";
  // Star centres: A has three filled, B two, C none; small c one, the number three.
  const auto filled = at(0, 0, 66, 64), empty = at(0, 2, 66, 64);
  EXPECT_FALSE(near(filled, empty, 20));
  auto stars = [&](size_t s, int i) {
    int n = 0;
    for (int k = 0; k < 3; ++k) n += near(at(s, i, 66 + 26.f * k, 64), filled, 20);
    return n;
  };
  EXPECT_EQ(stars(0, 0), 3);
  EXPECT_EQ(stars(0, 1), 2);
  EXPECT_TRUE(near(at(0, 1, 118, 64), empty, 20)) << "B's third star is empty";
  EXPECT_EQ(stars(0, 2), 0);
  EXPECT_EQ(stars(1, 2), 1);
  EXPECT_EQ(stars(2, 2), 3);
  // The text lines are drawn: dark pixels across B's practice line and each section's title.
  auto darkAcross = [&](size_t s, int i, float dy) {
    int dark = 0;
    for (int x = 10; x < 150; ++x) dark += at(s, i, float(x), dy)[0] < 120;
    return dark;
  };
  EXPECT_GT(darkAcross(0, 1, 32), 5);
  EXPECT_GT(darkAcross(1, 2, 32), 5) << "small c's practice line";
  for (size_t s = 0; s < layout.sections().size(); ++s) {
    const ProgressSection& section = *layout.sections()[s];
    const engine::Image& png = pageOf(s);
    const int centre = int(section.node->getPosition().x + section.node->getContentSize().width / 2);
    const int row = png.height - 1 - int(section.title->getPosition().y + section.node->getPosition().y);
    int dark = 0;
    for (int x = centre - 120; x < centre + 120; ++x) dark += pixelAt(png, x, row)[0] < 120;
    EXPECT_GT(dark, 5) << section.title->getString();
    // The line under it: what to practise, or that the family was never practised.
    const int line = png.height - 1 - int(section.practiseTheseLine->getPosition().y + section.node->getPosition().y);
    int ink = 0;
    for (int x = centre - 120; x < centre + 120; ++x) ink += pixelAt(png, x, line)[0] < 200;
    EXPECT_GT(ink, 5) << section.practiseTheseLine->getString();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
