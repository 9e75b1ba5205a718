#include "grownups/parents_corner.h"

#include <algorithm>
#include <tuple>

#include "grownups/grown_ups_backdrop.h"
#include "grownups/grown_ups_layout.h"
#include "grownups/grown_ups_widgets.h"
#include "grownups/practice_time_section.h"
#include "grownups/progress_report.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/game_settings.h"
#include "shell/kept_traces.h"
#include "shell/practice_record.h"
#include "shell/practice_time.h"
#include "shell/progress_store.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

using grown_ups::box;
using grown_ups::fitWidth;
using grown_ups::text;

constexpr engine::Color3B kWarning{190, 70, 20};
constexpr engine::Color4B kButtonColor{255, 255, 255, 230};
constexpr float kPageW = 1000, kPageH = 570;
constexpr float kTabsY = 680;  // the bottom of the tabs' line
constexpr int kWordsButtonTag = 3501;  // the way to the child's words, found again by its tag

bool hit(const engine::Node* node, engine::Point p) { return node && node->boundingBox().containsPoint(p); }

// The 480 x 320 classes: the frame is shown at under half its design size there, so the
// corner's small text is set larger and says less.
bool smallScreen() { return shell::layoutScaleY() < 0.6; }

// Breaks `s` into lines of about `width` characters after a `separator` (a path at its folders).
std::string wrapAt(const std::string& s, char separator, size_t width) {
  std::string out;
  size_t lineStart = 0, lastBreak = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i - lineStart >= width && lastBreak != std::string::npos && lastBreak > lineStart) {
      out += s.substr(lineStart, lastBreak + 1 - lineStart) + "\n";
      lineStart = lastBreak + 1;
      lastBreak = std::string::npos;
    }
    if (s[i] == separator) lastBreak = i;
  }
  return out + s.substr(lineStart);
}

}  // namespace

engine::Scene* ParentsCorner::scene() { return shell::sceneWith<ParentsCorner>(); }

ParentsCorner* ParentsCorner::create() { return engine::createNode<ParentsCorner>(); }

bool ParentsCorner::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  // The grown-ups' screens neither count in the ad pacing nor show an ad.

  engine::Node* frame = addGrownUpsBackdrop(*this);

  homeButton = engine::Sprite::create("main_Home.png");
  homeButton->setScale(0.8f);
  homeButton->setPosition(60, 712 - float(i5Height));
  frame->addChild(homeButton);
  // With children sharing the device, whose progress this is.
  const std::string who = shell::nameForGrownUps(engine::Director::shared().store());
  fitWidth(text(frame, who.empty() ? "For grown-ups" : "For grown-ups: " + who, 40, 245, 712 - float(i5Height)), 330);

  engine::LayerColor* wordsButton = box(frame, 416, 682 - float(i5Height), 104, 60, kButtonColor);
  wordsButton->setTag(kWordsButtonTag);
  fitWidth(text(wordsButton, "Words", 22, 52, 30), 96);

  childrenButton = box(frame, 526, 682 - float(i5Height), 104, 60, kButtonColor);
  fitWidth(text(childrenButton, "Children", 22, 52, 30), 96);

  tabBar = frame;
  buildTabs();

  tabMarker = box(frame, 0, 0, 100, 8, {250, 170, 40, 255});
  page = box(frame, 12, 100, kPageW, kPageH, {255, 255, 255, 240});
  if (smallScreen()) cellText = CellText::Brief;

  // The settings, the handwriting model and the report button share the band across the
  // frame's bottom.
  const auto settings = shell::parentSettingList();
  const auto row = grown_ups::settingsRowBoxes(settings.size() + 3, smallScreen());
  auto rowButton = [&](size_t i, engine::Color4B colour, const std::string& label) {
    const grown_ups::Box& at = row[i];
    engine::LayerColor* b = box(frame, at.x, at.y, at.width, at.height, colour);
    const float size = std::min(smallScreen() ? 26.0f : 18.0f, at.height - 4);
    engine::Label* l = text(b, label, size, at.width / 2, at.height / 2);
    fitWidth(l, at.width - 8);
    return std::pair{b, l};
  };
  for (size_t i = 0; i < settings.size(); ++i) {
    const auto [b, label] = rowButton(i, kButtonColor, "");
    toggles.push_back({settings[i].setting, b, label});
    refreshToggle(toggles.back());
  }
  std::tie(lettersButton, lettersLabel) = rowButton(settings.size(), kButtonColor, "");
  refreshLetters();
  std::tie(forgivenessButton, forgivenessLabel) = rowButton(settings.size() + 1, kButtonColor, "");
  refreshForgiveness();
  reportButton = rowButton(settings.size() + 2, {255, 240, 170, 240}, smallScreen() ? "Save report" : "Save a report").first;
  reportLine = text(frame, "", smallScreen() ? 22 : 17, 512, 88);

  showFamily(firstFamilyOfLetters());
  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void ParentsCorner::buildTabs() {
  // Every family the child can practise, whatever the letters in use: the progress of the others
  // stays to be seen.
  const auto all = shell::familiesPractisable();
  // One more tab after the families: the time practised, drawn as a small bar chart.
  const auto places = grown_ups::familyTabBoxes(all.size() + 1, kTabsY - float(i5Height));
  for (size_t i = 0; i < all.size(); ++i) {
    const grown_ups::Box& at = places[i];
    engine::LayerColor* tab = box(tabBar, at.x, at.y, at.width, at.height, kButtonColor);
    const shell::HomeButton& look = all[i]->homeButton;
    const float size = std::min(44.0f, at.height - 6);
    engine::Node* sample = grown_ups::glyphText(tab, look.label, look.labelPicture, size, at.width / 2, at.height / 2, {0, 0, 0});
    if (const float shown = sample->getContentSize().width * sample->getScaleX(); shown > at.width - 8)
      sample->setScale(sample->getScaleX() * (at.width - 8) / shown);
    tabs.push_back({all[i], tab, at});
  }
  timeTab = {nullptr, box(tabBar, places.back().x, places.back().y, places.back().width, places.back().height, kButtonColor),
             places.back()};
  const grown_ups::Box& at = places.back();
  const float bar = at.width / 7;
  for (int i = 0; i < 3; ++i) {
    const float h = at.height * (0.25f + 0.2f * float((i * 2) % 3 + 1));
    box(timeTab.button, bar * float(2 * i + 1), at.height * 0.15f, bar, h, {250, 170, 40, 255});
  }
}

size_t ParentsCorner::firstFamilyOfLetters() const {
  const auto offered = shell::familiesOffered(shell::lettersInUse(engine::Director::shared().store()).id);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (!offered.empty() && tabs[i].family == offered.front()) return i;
  return 0;
}

void ParentsCorner::showFamily(size_t which) {
  if (which >= tabs.size()) return;
  closeDetails();
  shownFamily = which;
  practiceTime = {};
  const grown_ups::Box mark = grown_ups::familyTabMarker(tabs[which].place, kTabsY - float(i5Height));
  tabMarker->setPosition(mark.x, mark.y);
  tabMarker->setContentSize({mark.width, mark.height});
  buildCells(*tabs[which].family);
}

void ParentsCorner::buildCells(const shell::FamilyDescription& family) {
  if (section) section->removeFromParent();
  ProgressSection shown = addProgressSection(page, engine::Director::shared().store(), family, cellText);
  // From the top of the page, whatever the family's number of rows.
  shown.node->setPosition(0, kPageH - shown.node->getContentSize().height);
  section = shown.node;
  title = shown.title;
  practiseTheseLine = shown.practiseTheseLine;
  cells = std::move(shown.cells);
}

void ParentsCorner::showDetails(size_t which) {
  if (which >= cells.size()) return;
  const GlyphCell& c = cells[which];
  const shell::FamilyDescription& family = *tabs[shownFamily].family;
  auto& store = engine::Director::shared().store();
  // With the child's own traces, a panel tall enough to show them side by side under the text.
  const shell::GlyphTraces traces = shell::keptTraces(store, family, c.glyph);
  const bool withTraces = std::any_of(traces.slots.begin(), traces.slots.end(), [](const auto& t) { return bool(t); });
  engine::Node* panel = withTraces ? openPanel(960, 556) : openPanel();
  const float top = withTraces ? 220 : 0, textX = withTraces ? 700 : 320;
  const std::string picture = *family.cellPictures.prefix ? family.cellPictures(c.glyph + 1) : "";
  grown_ups::glyphText(panel, std::string(family.cellLabel(c.glyph)), picture, 110, 110, 230 + top, {0, 0, 0});
  for (size_t k = 0; k < c.stars.size(); ++k) {
    engine::Sprite* star = engine::Sprite::create("Star_1.png");
    star->setTexture(c.stars[k]->getTexture());
    star->setScale(0.7f);
    star->setPosition(270 + 68 * float(k), 240 + top);
    panel->addChild(star);
  }
  if (c.lock->isVisible()) {
    engine::Sprite* lock = engine::Sprite::create("Lock.png");
    lock->setScale(0.36f);
    lock->setPosition(540, 240 + top);
    panel->addChild(lock);
  }
  const float textTop = withTraces ? 492 : 135;
  detailsPractice = text(panel, practiceSummary(store, family, c.glyph), 36, textX, textTop);
  fitWidth(detailsPractice, withTraces ? 480 : 620);
  const std::string when = shell::practiceOf(store, family, c.glyph).lastTraced;
  detailsWhen = text(panel, when.empty() ? "Not traced yet" : "Last traced " + when, 30, textX, textTop - 50, {90, 90, 110});
  if (c.practiseThis) text(panel, "Practise this one again", 28, textX, textTop - 97, kWarning);
  if (withTraces)
    detailsTraces = addTraceStrip(panel, traces, {shell::TraceSlot::First, shell::TraceSlot::Best, shell::TraceSlot::Latest},
                                  480, 185, 930, 2.0f, 30);
}

engine::Node* ParentsCorner::openPanel(float width, float height) {
  closeDetails();
  engine::LayerColor* panel = box(page, (kPageW - width) / 2, (kPageH - height) / 2, width, height, {255, 255, 255, 255});
  box(panel, 0, 0, width, 6, {250, 170, 40, 255});
  details = panel;
  return panel;
}

void ParentsCorner::closeDetails() {
  if (!details) return;
  details->removeFromParent();
  details = nullptr;
  detailsPractice = detailsWhen = nullptr;
  detailsTraces.clear();
}

void ParentsCorner::refreshToggle(const SettingToggle& toggle) {
  const bool on = shell::parentSettingOn(engine::Director::shared().store(), toggle.setting);
  std::string label;
  for (const shell::ParentSettingInfo& info : shell::parentSettingList())
    if (info.setting == toggle.setting) label = smallScreen() ? info.shortLabel : info.label;
  toggle.label->setString(label + (on ? ": on" : ": off"));
  fitWidth(toggle.label, toggle.button->getContentSize().width - 8);
}

void ParentsCorner::refreshLetters() {
  const shell::HandwritingModel& model = shell::lettersInUse(engine::Director::shared().store());
  lettersLabel->setString(smallScreen() ? model.shortLabel : std::string("Letters: ") + model.label);
  fitWidth(lettersLabel, lettersButton->getContentSize().width - 8);
}

void ParentsCorner::refreshForgiveness() {
  const shell::ForgivenessInfo& level = shell::forgivenessInUse(engine::Director::shared().store());
  forgivenessLabel->setString(std::string(smallScreen() ? level.shortLabel : level.label));
  fitWidth(forgivenessLabel, forgivenessButton->getContentSize().width - 8);
}

void ParentsCorner::showPracticeTime() {
  closeDetails();
  const grown_ups::Box mark = grown_ups::familyTabMarker(timeTab.place, kTabsY - float(i5Height));
  tabMarker->setPosition(mark.x, mark.y);
  tabMarker->setContentSize({mark.width, mark.height});
  if (section) section->removeFromParent();
  cells.clear();
  title = practiseTheseLine = nullptr;
  practiceTime = addPracticeTimeSection(page, engine::Director::shared().store(), shell::wallClockNow().day, kPageW,
                                        kPageH, smallScreen());
  section = practiceTime.node;
}

void ParentsCorner::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  if (details) {
    tapSound();
    return closeDetails();
  }
  const auto local = homeButton->getParent()->convertToNodeSpace(touch->getLocation());
  if (!local) return;
  if (hit(homeButton, *local)) {
    shell::leaveByButton(this, homeButton, engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f),
                                                                     engine::ScaleTo::create(0.2, 0.8f)),
                         &ParentsCorner::replaceHomeScene);
    return;
  }
  if (hit(childrenButton, *local)) {
    shell::leaveByButton(this, childrenButton, engine::Sequence::create(engine::ScaleTo::create(0.2, 0.9f),
                                                                         engine::ScaleTo::create(0.2, 1.0f)),
                         &ParentsCorner::replaceChildrenCorner);
    return;
  }
  if (engine::Node* words = homeButton->getParent()->getChildByTag(kWordsButtonTag); hit(words, *local)) {
    stopTouch();
    tapSound();
    stopAllActions();
    words->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2, 0.9f), engine::ScaleTo::create(0.2, 1.0f)));
    scheduleOnce([] { shell::replaceSceneWith(shell::kWordsCorner, 0.5); }, 0.5);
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
      return;
    }
  if (hit(lettersButton, *local)) {
    auto& store = engine::Director::shared().store();
    shell::chooseLetters(store, shell::nextHandwritingModel(shell::lettersInUse(store)));
    tapSound();
    refreshLetters();
    return showFamily(firstFamilyOfLetters());
  }
  if (hit(forgivenessButton, *local)) {
    auto& store = engine::Director::shared().store();
    const auto levels = shell::forgivenessLevels();
    const auto now = std::find_if(levels.begin(), levels.end(), [&](const shell::ForgivenessInfo& l) {
      return l.level == shell::forgivenessInUse(store).level;
    });
    shell::chooseForgiveness(store, (now + 1 == levels.end() ? levels.begin() : now + 1)->level);
    tapSound();
    refreshForgiveness();
    return;
  }
  if (hit(timeTab.button, *local)) {
    tapSound();
    return showPracticeTime();
  }
  if (hit(reportButton, *local)) {
    tapSound();
    return saveReport();
  }
  if (const auto inSection = section->convertToNodeSpace(touch->getLocation()))
    for (size_t i = 0; i < cells.size(); ++i)
      if (hit(cells[i].cell, *inSection)) {
        tapSound();
        return showDetails(i);
      }
}

void ParentsCorner::saveReport() {
  const std::vector<const shell::FamilyDescription*> families = shell::familiesPractisable();
  const ProgressReport report = buildProgressReport(engine::Director::shared().store(), families);
  const std::vector<std::string> kept = keepProgressReport(report);
  const std::string where = kept.empty() ? "" : kept.front();
  const std::string pages = kept.size() > 1 ? " (" + std::to_string(kept.size()) + " pages)" : "";
  reportLine->setString(where.empty() ? "The report picture could not be kept"
                                      : (kept.size() > 1 ? "Report pictures" + pages + ": " : "Report picture: ") + where);
  fitWidth(reportLine, 1000);
  if (!smallScreen()) return;
  // The line under the page is too small to read there: the same news, large, over the page.
  engine::Node* panel = openPanel();
  text(panel, where.empty() ? "The report picture could not be kept" : kept.size() > 1 ? "Report saved" + pages : "Report picture saved", 40, 320, 270);
  if (!where.empty()) fitWidth(text(panel, wrapAt(where, '/', 34), 28, 320, 140, {90, 90, 110}), 600);
}

void ParentsCorner::replaceChildrenCorner() { shell::replaceSceneWith(shell::kChildrenCorner, 0.5); }

void ParentsCorner::onBackKey() {
  stopTouch();
  replaceHomeScene();
}

void ParentsCorner::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 0.5); }
void ParentsCorner::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void ParentsCorner::stopTouch() { setTouchEnabled(false); }
