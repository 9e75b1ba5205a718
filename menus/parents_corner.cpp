#include "menus/parents_corner.h"

#include "host/interstitial_pacing.h"
#include "menus/grown_ups_backdrop.h"
#include "menus/progress_report.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/device_profile.h"
#include "shell/game_settings.h"
#include "shell/practice_record.h"
#include "shell/progress_store.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

constexpr engine::Color3B kInk{40, 40, 90};
constexpr engine::Color3B kWarning{190, 70, 20};
constexpr engine::Color4B kCellColor{232, 238, 250, 255};
constexpr engine::Color4B kPractiseColor{255, 222, 190, 255};
constexpr engine::Color4B kButtonColor{255, 255, 255, 230};
constexpr int kColumns = 6;
constexpr float kCellW = 160, kCellH = 92, kPitchX = 165, kPitchY = 97;
constexpr size_t kMostToPractise = 6;

engine::Label* text(engine::Node* parent, const std::string& s, float size, float x, float y,
                    engine::Color3B colour = kInk) {
  engine::Label* label = engine::Label::create(s, "Arial", size);
  label->setPosition(x, y);
  label->setColor(colour);
  parent->addChild(label);
  return label;
}

// A flat button: a coloured box with its text, placed by its lower-left corner in design units.
engine::LayerColor* box(engine::Node* parent, float x, float y, float w, float h, engine::Color4B colour) {
  engine::LayerColor* b = engine::LayerColor::create(colour, w, h);
  b->setPosition(x, y);
  parent->addChild(b);
  return b;
}

bool hit(const engine::Node* node, engine::Point p) { return node && node->boundingBox().containsPoint(p); }

std::string practiceText(const shell::GlyphPractice& p) {
  if (p.attempts == 0) return "not yet";
  return std::to_string(p.attempts) + (p.attempts == 1 ? " try" : " tries") + " \xC2\xB7 best " +
         std::to_string(p.best.value_or(0)) + " \xC2\xB7 last " + std::to_string(p.last.value_or(0));
}

}  // namespace

engine::Scene* ParentsCorner::scene() { return shell::sceneWith<ParentsCorner>(); }

ParentsCorner* ParentsCorner::create() { return engine::createNode<ParentsCorner>(); }

bool ParentsCorner::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  runInterstitialPacing();

  engine::Node* frame = addGrownUpsBackdrop(*this);

  homeButton = engine::Sprite::create("main_Home.png");
  homeButton->setScale(0.8f);
  homeButton->setPosition(60, 712 - float(i5Height));
  frame->addChild(homeButton);
  text(frame, "For grown-ups", 40, 300, 712 - float(i5Height));

  tabBar = frame;
  buildTabs();

  tabMarker = box(frame, 0, 0, 100, 8, {250, 170, 40, 255});
  page = box(frame, 12, 100, 1000, 570, {255, 255, 255, 240});
  title = text(page, "", 32, 500, 546);
  practiseTheseLine = text(page, "", 26, 500, 512, kWarning);

  // The settings and the report button share one row across the frame.
  const size_t buttons = shell::parentSettingList().size() + 1;
  const float step = 1000.0f / float(buttons), width = step - 8;
  float toggleX = 12;
  for (const shell::ParentSettingInfo& info : shell::parentSettingList()) {
    engine::LayerColor* b = box(frame, toggleX, 10, width, 66, kButtonColor);
    toggles.push_back({info.setting, b, text(b, "", 18, width / 2, 33)});
    refreshToggle(toggles.back());
    toggleX += step;
  }
  reportButton = box(frame, toggleX, 10, width, 66, {255, 240, 170, 240});
  text(reportButton, "Save a report", 18, width / 2, 33);
  reportLine = text(frame, "", 17, 512, 88);

  showFamily(0);
  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void ParentsCorner::buildTabs() {
  for (const FamilyTab& tab : tabs) tab.button->removeFromParent();
  tabs.clear();
  // The families the home screen offers in this run (the print or the cursive letters), the
  // letters before the numbers as on the home screen.
  const shell::GameSettings::Letters letters = shell::lettersInUse(engine::Director::shared().store());
  std::vector<const shell::FamilyDescription*> offered;
  for (bool lettersFirst : {true, false})
    for (const shell::FamilyDescription& family : shell::families())
      if (family.category > 0 && family.hasBoard() && family.offeredWith(letters) &&
          family.letters.has_value() == lettersFirst)
        offered.push_back(&family);
  float tabX = 640;
  for (const shell::FamilyDescription* f : offered) {
    const shell::FamilyDescription& family = *f;
    engine::LayerColor* tab = box(tabBar, tabX, 680 - float(i5Height), 100, 64, kButtonColor);
    text(tab, family.homeButton.label, 44, 50, 32, {0, 0, 0});
    tabs.push_back({&family, tab});
    tabX += 115;
  }
}

void ParentsCorner::showFamily(size_t which) {
  if (which >= tabs.size()) return;
  shownFamily = which;
  const engine::Point at = tabs[which].button->getPosition();
  tabMarker->setPosition(at.x, at.y - 10);
  buildCells(*tabs[which].family);
}

void ParentsCorner::buildCells(const shell::FamilyDescription& family) {
  if (grid) grid->removeFromParent();
  grid = engine::Node::create();
  page->addChild(grid);
  cells.clear();

  auto& store = engine::Director::shared().store();
  const std::vector<int> weak = shell::practiseThese(store, family, kMostToPractise);
  std::string name = family.displayName;
  if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  title->setString(name);
  std::string line = weak.empty() ? "Nothing to practise again yet" : "Practise these:";
  for (size_t k = 0; k < weak.size(); ++k) line += (k ? ", " : " ") + std::string(family.cellLabel(weak[k]));
  practiseTheseLine->setString(line);

  engine::Texture* filledStar = engine::Director::shared().textureCache().addImage("StarFill_3.png");
  for (int i = 0; i < family.glyphCount; ++i) {
    const bool practise = std::find(weak.begin(), weak.end(), i) != weak.end();
    const float x = 10 + kPitchX * float(i % kColumns), y = 490 - kPitchY * float(i / kColumns + 1);
    engine::LayerColor* cell = box(grid, x, y, kCellW, kCellH, practise ? kPractiseColor : kCellColor);
    GlyphCell g{cell, text(cell, std::string(family.cellLabel(i)), 46, 24, 62, {0, 0, 0}), nullptr, nullptr, {}, nullptr,
                practise};
    const int filled = shell::filledStars(store.getString(family.ratingKey(i)));
    for (int k = 0; k < 3; ++k) {
      engine::Sprite* star = engine::Sprite::create("Star_1.png");
      star->setScale(0.32f);
      star->setPosition(66 + 26 * float(k), 64);
      if (k < filled) star->setTexture(filledStar);
      cell->addChild(star);
      g.stars.push_back(star);
    }
    g.lock = engine::Sprite::create("Lock.png");
    g.lock->setScale(0.17f);
    g.lock->setPosition(144, 64);
    g.lock->setVisible(!shell::isUnlocked(store, family, i));
    cell->addChild(g.lock);
    const shell::GlyphPractice p = shell::practiceOf(store, family, i);
    g.practice = text(cell, practiceText(p), 16, kCellW / 2, 32);
    g.when = text(cell, p.lastTraced, 15, kCellW / 2, 12, {90, 90, 110});
    cells.push_back(g);
  }
}

void ParentsCorner::refreshToggle(const SettingToggle& toggle) {
  const bool on = shell::parentSettingOn(engine::Director::shared().store(), toggle.setting);
  std::string label;
  for (const shell::ParentSettingInfo& info : shell::parentSettingList())
    if (info.setting == toggle.setting) label = info.label;
  toggle.label->setString(label + (on ? ": on" : ": off"));
}

void ParentsCorner::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const auto local = homeButton->getParent()->convertToNodeSpace(touch->getLocation());
  if (!local) return;
  if (hit(homeButton, *local)) {
    shell::leaveByButton(this, homeButton, engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f),
                                                                     engine::ScaleTo::create(0.2, 0.8f)),
                         &ParentsCorner::replaceHomeScene);
    return;
  }
  for (size_t i = 0; i < tabs.size(); ++i)
    if (hit(tabs[i].button, *local)) {
      tapSound();
      return showFamily(i);
    }
  for (const SettingToggle& toggle : toggles)
    if (hit(toggle.button, *local)) {
      auto& store = engine::Director::shared().store();
      shell::chooseParentSetting(store, toggle.setting, !shell::parentSettingOn(store, toggle.setting));
      tapSound();
      refreshToggle(toggle);
      if (toggle.setting == shell::ParentSetting::CursiveLetters) {
        buildTabs();
        showFamily(0);
      }
      return;
    }
  if (hit(reportButton, *local)) {
    tapSound();
    saveReport();
  }
}

void ParentsCorner::saveReport() {
  const std::string where = keepProgressReport(page);
  reportLine->setString(where.empty() ? "The report picture could not be kept" : "Report picture: " + where);
}

void ParentsCorner::onBackKey() {
  stopTouch();
  replaceHomeScene();
}

void ParentsCorner::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 0.5); }
void ParentsCorner::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void ParentsCorner::stopTouch() { setTouchEnabled(false); }
