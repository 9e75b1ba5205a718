// The corner and the report over a store whose practice keys hold a megabyte each (a damaged
// or hostile store): every label holds what fits and no more, so neither takes longer to
// build than the text it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grownups/parents_corner.h"
#include "grownups/progress_report.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "shell/practice_record.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
  if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label);
  for (const auto& child : node->getChildren()) collectLabels(child.get(), out);
}

TEST(ParentsCornerBounded, LabelsBuiltFromMegabyteValuesHoldNoMoreThanFits) {
  GameHarness game;
  game.launch();
  const std::string megabyte(1 << 20, '7');
  std::vector<const shell::FamilyDescription*> families;
  ParentsCorner* corner = nullptr;
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  corner = game.screen<ParentsCorner>();
  ASSERT_NE(corner, nullptr);
  for (const auto& tab : corner->tabs) families.push_back(tab.family);
  for (const shell::FamilyDescription* family : families)
    for (int glyph = 0; glyph < 3; ++glyph)
      for (const char* field : {"Attempts", "Best", "Last", "Low", "When"})
        game.store().setString(shell::practiceKey(*family, glyph, field), megabyte);
  game.store().flush();

  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  corner = game.screen<ParentsCorner>();
  ASSERT_NE(corner, nullptr);
  const ProgressReport report = buildProgressReport(game.store(), families);

  std::vector<engine::Label*> labels;
  collectLabels(engine::Director::shared().runningScene(), labels);
  for (const ReportPage& page : report.pages) collectLabels(page.node.get(), labels);
  ASSERT_GT(labels.size(), 50u);
  for (engine::Label* label : labels) {
    const std::string& text = label->getString();
    EXPECT_LE(text.size(), 256u) << text.substr(0, 80);
    EXPECT_EQ(text.find(std::string(33, '7')), std::string::npos) << text.substr(0, 80);
  }
  // The counts read as the largest count, shown as a number.
  EXPECT_NE(corner->cells[0].practice->getString().find("2147483647 tries"), std::string::npos)
      << corner->cells[0].practice->getString();
}

// Any label, whatever it is given: it keeps what fits in the largest text texture.
TEST(ParentsCornerBounded, ALabelKeepsOnlyWhatFits) {
  GameHarness game;
  game.launch();
  const std::string megabyte(1 << 20, 'W');
  engine::Label* label = engine::Label::create(megabyte, "Arial", 24);
  EXPECT_LT(label->getString().size(), 400u);
  EXPECT_EQ(label->getString(), megabyte.substr(0, label->getString().size()));
  label->setString("short");
  EXPECT_EQ(label->getString(), "short");
  label->setString("a\n" + megabyte);
  EXPECT_LT(label->getString().size(), 400u);
  EXPECT_EQ(label->getString().substr(0, 3), "a\nW");
}

}  // namespace
