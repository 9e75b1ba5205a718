#pragma once
// The parents' corner, behind the gate: a tab for every family a child can practise, whatever
// the letters in use; per family, each glyph with its stars and lock as the level screen shows
// them and what the game keeps of its practice (tries, best, last, when), the glyphs whose
// recent tries earned at most a star under "Practise these", the settings, and the report
// picture of every family. A tap on a cell shows its details in large text (on the small screen
// class the cells say only the tries). The back key and the home button return home.
#include <string>
#include <vector>

#include "grownups/grown_ups_layout.h"
#include "grownups/practice_time_section.h"
#include "grownups/progress_section.h"
#include "grownups/trace_strip.h"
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
  void replaceChildrenCorner();
  void tapSound();
  void stopTouch();

  // Shows the progress of one family (an index into the tabs, every family a child can practise).
  void showFamily(size_t which);
  // Draws every family's progress into a picture and hands it to the host.
  void saveReport();
  // Shows one cell of the shown family in large text over the page; any tap closes it.
  void showDetails(size_t cell);
  void closeDetails();

  using GlyphCell = ProgressCell;
  struct FamilyTab {
    const shell::FamilyDescription* family;
    engine::Node* button;
    grown_ups::Box place;
  };
  struct SettingToggle {
    shell::ParentSetting setting;
    engine::Node* button;
    engine::Label* label;
  };

  std::vector<FamilyTab> tabs;  // every family a child can practise, in the table's order
  engine::Node* tabBar = nullptr;
  size_t shownFamily = 0;
  engine::Node* tabMarker = nullptr;  // under the shown family's tab
  engine::Node* page = nullptr;     // the panel with the shown family's progress
  engine::Node* section = nullptr;  // the shown family's title, practise line and cells
  CellText cellText = CellText::Full;
  std::vector<GlyphCell> cells;
  engine::Node* details = nullptr;  // the panel over the page, or none
  engine::Label* detailsPractice = nullptr;
  engine::Label* detailsWhen = nullptr;
  std::vector<TracePicture> detailsTraces;  // the glyph's kept traces: first, best, latest
  engine::Label* title = nullptr;
  engine::Label* practiseTheseLine = nullptr;
  std::vector<SettingToggle> toggles;
  // Steps through the handwriting models: the letters the child's school teaches.
  engine::Node* lettersButton = nullptr;
  engine::Label* lettersLabel = nullptr;
  // Steps through how forgiving the board is.
  engine::Node* forgivenessButton = nullptr;
  engine::Label* forgivenessLabel = nullptr;
  // The tab after the families': the time practised on the page (its node is none while a
  // family is shown).
  FamilyTab timeTab{};
  PracticeTimeSection practiceTime{};
  engine::Node* reportButton = nullptr;
  engine::Label* reportLine = nullptr;  // where the report went
  engine::Sprite* homeButton = nullptr;
  engine::Node* childrenButton = nullptr;  // to the children who share the device

 private:
  // A panel over the page (the details, or where the report went), closed by the next tap.
  engine::Node* openPanel(float width = 640, float height = 330);
  void buildTabs();
  void refreshForgiveness();
  void showPracticeTime();
  // The tab of the first family the home screen offers with the letters in use.
  size_t firstFamilyOfLetters() const;
  void buildCells(const shell::FamilyDescription& family);
  void refreshToggle(const SettingToggle& toggle);
  void refreshLetters();
};
