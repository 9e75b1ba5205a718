#pragma once
// The parents' corner, behind the gate: per family, each glyph with its stars and lock as the
// level screen shows them and what the game keeps of its practice (tries, best, last, when),
// the glyphs most often rated 0 or 1 under "Practise these", the settings, and the report
// picture. The back key and the home button return home.
#include <string>
#include <vector>

#include "platform/scene/label.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"
#include "shell/family.h"
#include "shell/parent_settings.h"

class ParentsCorner : public engine::Layer {
 public:
  static engine::Scene* scene();
  static ParentsCorner* create();
  std::string_view typeName() const override { return "ParentsCorner"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceHomeScene();
  void tapSound();
  void stopTouch();

  // Shows the progress of one family (an index into the families the home screen offers).
  void showFamily(size_t which);
  // Draws the progress page into a picture and hands it to the host; "" when nothing was kept.
  void saveReport();

  struct GlyphCell {
    engine::Node* cell;
    engine::Label* label;
    engine::Label* practice;  // "2 tries · best 2 · last 2"
    engine::Label* when;
    std::vector<engine::Sprite*> stars;
    engine::Sprite* lock;
    bool practiseThis;
  };
  struct FamilyTab {
    const shell::FamilyDescription* family;
    engine::Node* button;
  };
  struct SettingToggle {
    shell::ParentSetting setting;
    engine::Node* button;
    engine::Label* label;
  };

  std::vector<FamilyTab> tabs;
  size_t shownFamily = 0;
  engine::Node* tabMarker = nullptr;  // under the shown family's tab
  engine::Node* page = nullptr;  // what the report shows: the panel with the family's progress
  engine::Node* grid = nullptr;  // the cells, rebuilt for each family
  std::vector<GlyphCell> cells;
  engine::Label* title = nullptr;
  engine::Label* practiseTheseLine = nullptr;
  std::vector<SettingToggle> toggles;
  engine::Node* reportButton = nullptr;
  engine::Label* reportLine = nullptr;  // where the report went
  engine::Sprite* homeButton = nullptr;

 private:
  void buildCells(const shell::FamilyDescription& family);
  void refreshToggle(const SettingToggle& toggle);
};
