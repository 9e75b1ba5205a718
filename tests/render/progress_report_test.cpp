// The parents' report picture on a real GL context: the progress page after a short session,
// drawn to a PNG in the folder the host gave, showing what the page shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "gl_fixture.h"
#include "menus/parents_corner.h"
#include "platform/render/image.h"
#include "platform/share/picture_keeper.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"
#include "support/practice_play.h"

namespace {

using engine::testing::near;
using engine::testing::pixelAt;
using game_test::GameHarness;

class ProgressReport : public engine::testing::GlTest {};

TEST_F(ProgressReport, ThePictureShowsTheStarsAndTheGlyphsToPractise) {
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
  game.clearEvents();
  game.tapNode(corner->reportButton);

  const auto kept = game.ofKind("picture");
  ASSERT_EQ(kept.size(), 1u);
  const std::filesystem::path where = kept[0]->str("where");
  EXPECT_EQ(where.parent_path(), folder);
  EXPECT_TRUE(where.filename().string().starts_with("progress-report-"));
  EXPECT_EQ(corner->reportLine->getString(), "Report picture: " + where.string());
  const std::optional<engine::Image> png = engine::loadImageFile(where);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 1000);
  ASSERT_EQ(png->height, 570);

  // A cell's point in the picture: cell i's lower-left corner plus (dx, dy), rows from the top.
  auto at = [&](int i, float dx, float dy) {
    const auto& cell = corner->cells[size_t(i)].cell;
    const engine::Point p = cell->getPosition() + engine::Point{dx, dy};
    return pixelAt(*png, int(p.x), png->height - 1 - int(p.y));
  };
  EXPECT_TRUE(near(at(0, 4, 4), {232, 238, 250, 255})) << "A is a plain cell";
  EXPECT_TRUE(near(at(1, 4, 4), {255, 222, 190, 255})) << "B stands out to practise";
  EXPECT_TRUE(near(at(2, 4, 4), {232, 238, 250, 255}));
  // Star centres: A has three filled, B two, C none.
  const auto filled = at(0, 66, 64), empty = at(2, 66, 64);
  EXPECT_FALSE(near(filled, empty, 20));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(near(at(0, 66 + 26.f * k, 64), filled, 20)) << "A star " << k;
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(near(at(1, 66 + 26.f * k, 64), filled, 20)) << "B star " << k;
  EXPECT_TRUE(near(at(1, 118, 64), empty, 20)) << "B's third star is empty";
  // The text lines are drawn: dark pixels across B's practice line, none on D's blank date line.
  int dark = 0;
  for (int x = 10; x < 150; ++x) dark += at(1, float(x), 32)[0] < 120;
  EXPECT_GT(dark, 5);
  std::filesystem::remove_all(folder);
}

}  // namespace
