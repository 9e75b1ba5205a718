#pragma once
// The tracing board: one implementation shared by every glyph family, each family's descriptor
// (shell/family.h) handed to the shared scene. The three first families have classes of their
// own; any other family plays on FamilyBoard. The scene lays out the board and runs the game
// through its parts, each the one owner of its state: the checkpoints and gates
// (CheckpointTracker), the paint (StrokePainter), the result popup (ResultPopup) and the stroke
// guide (StrokeGuide). Its own state is the layout's nodes, the lock and the last touch point.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/ref.h"
#include "platform/scene/layer.h"
#include "platform/scene/point_array.h"
#include "platform/scene/render_texture.h"
#include "platform/scene/sprite.h"
#include "shell/practice_time.h"
#include "tracing/checkpoint_tracker.h"
#include "tracing/glyph_limits.h"
#include "tracing/result_popup.h"
#include "tracing/stroke_guide.h"
#include "tracing/stroke_painter.h"
#include "tracing/trace_capture.h"
#include "tracing/writing_lines.h"

namespace shell {
struct FamilyDescription;
}
namespace tracing {
using shell::FamilyDescription;
}

class TracingScene : public engine::Layer {
 public:
  bool init() override;
  // A board visit runs from entering to leaving: the time practised (shell/practice_time.h).
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesMoved(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  // Game play ignores a cancelled touch; only the stroke guide learns that the finger left.
  void onTouchesCancelled(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void mainAreaCreate();
  void createDummyPoint();
  void StarRatting();
  void checkDraw();
  void StarShow();
  void createPopup();
  void popupShow();
  void fistVocal();
  void lastVocal();
  void replaceHomeScene();
  void replaceLevelScene();
  void replacePlayArea();
  void tapSound();
  void stopTouch();

  // The hit test of one finger position (layer space) against the open checkpoints; on a touch
  // that begins, only those the family lets a touch-down hit.
  void checkpointTest(engine::Point point, bool touchBegan = false);

  const tracing::FamilyDescription& family() const { return family_; }

  // The scene's state, named as the tracing design names it; read by tests and benchmarks.
  engine::Sprite* backgroundSprite() const { return backgroundSprite_; }
  const std::array<engine::Sprite*, 20>& pencilSprites() const { return pencilSprites_; }
  const std::array<engine::Color3B, 20>& pencilColors() const { return pencilColors_; }
  bool drawingLocked() const { return drawingLocked_; }
  engine::LayerColor* popupShade() const { return popup_.popupShade(); }
  engine::Sprite* popupBoard() const { return popup_.popupBoard(); }
  engine::Sprite* popupPrevButton() const { return popup_.popupPrevButton(); }
  engine::Sprite* popupNextButton() const { return popup_.popupNextButton(); }
  engine::Sprite* popupReplayButton() const { return popup_.popupReplayButton(); }
  engine::Sprite* popupHomeButton() const { return popup_.popupHomeButton(); }
  engine::Sprite* popupMenuButton() const { return popup_.popupMenuButton(); }
  engine::Sprite* popupStar1() const { return popup_.popupStar1(); }
  engine::Sprite* popupStar2() const { return popup_.popupStar2(); }
  engine::Sprite* popupStar3() const { return popup_.popupStar3(); }
  engine::Sprite* boardSprite() const { return boardSprite_; }
  const engine::RefPtr<engine::RenderTexture>& canvasTexture() const { return painter_.canvasTexture(); }
  engine::LayerColor* colorFillLayer() const { return painter_.colorFillLayer(); }
  const engine::RefPtr<engine::Sprite>& brushSprite() const { return painter_.brushSprite(); }
  const engine::RefPtr<engine::Sprite>& glyphFillSprite() const { return glyphFillSprite_; }
  const engine::RefPtr<engine::Sprite>& glyphSprite() const { return glyphSprite_; }
  engine::Sprite* arrowSprite() const { return arrowSprite_; }
  float strokeLength() const { return painter_.strokeLength(); }
  const engine::RefPtr<engine::PointArray>& checkpoints() const { return tracker_.checkpoints(); }
  engine::Sprite* checkpointMarker() const { return tracker_.checkpointMarker(); }
  int32_t checkpointCount() const { return tracker_.checkpointCount(); }
  int32_t hitCount() const { return tracker_.hitCount(); }
  int32_t inOrderCount() const { return tracker_.inOrderCount(); }
  const std::array<int32_t, tracing::kMaxCheckpoints>& expectedOrder() const { return tracker_.expectedOrder(); }
  const std::array<int32_t, tracing::kMaxCheckpoints>& hitOrder() const { return tracker_.hitOrder(); }
  bool gateOpened() const { return tracker_.gateOpened(); }
  bool secondGateOpened() const { return tracker_.secondGateOpened(); }
  const std::array<bool, tracing::kCheckpointDoneEntries>& checkpointDone() const { return tracker_.checkpointDone(); }
  engine::Sprite* homeButton() const { return homeButton_; }
  engine::Sprite* menuButton() const { return menuButton_; }
  engine::Sprite* replayButton() const { return replayButton_; }
  engine::Sprite* nextButton() const { return nextButton_; }
  engine::Sprite* prevButton() const { return prevButton_; }
  engine::Point touchPoint() const { return touchPoint_; }
  // Shows how the glyph is written; null when the run turns it off. A child of the layer.
  tracing::StrokeGuide* strokeGuide() const { return strokeGuide_; }
  // The glyph set on writing lines, as the parents chose: the lines and the one map that moves
  // its pictures, checkpoints and strokes; none on the board as it has always been.
  const std::optional<tracing::lines::WordLayout>& writingLines() const { return lines_; }

 protected:
  explicit TracingScene(const tracing::FamilyDescription& family);
  ~TracingScene() override;

 private:
  bool topBarTap(engine::Point point);
  void pencilTap(engine::Point point);
  void popupTap(engine::Point screenPoint);
  bool isLastGlyph() const;
  void layOnLines();
  engine::Sprite* placeGlyphPicture(engine::Node* parent, const std::string& file) const;
  void drawLines(engine::RenderTexture& mask) const;

  const tracing::FamilyDescription& family_;
  tracing::CheckpointTracker tracker_;
  tracing::StrokePainter painter_;
  tracing::ResultPopup popup_;
  tracing::StrokeGuide* strokeGuide_ = nullptr;
  tracing::TraceCapture trace_;  // the finished canvas, until its rating is stored
  shell::PracticeVisit visit_;

  engine::Sprite* backgroundSprite_ = nullptr;
  std::array<engine::Sprite*, 20> pencilSprites_{};
  std::array<engine::Color3B, 20> pencilColors_{};
  bool drawingLocked_ = false;
  engine::Sprite* boardSprite_ = nullptr;
  engine::Sprite* boardCutSprite_ = nullptr;  // valid only while mainAreaCreate runs
  engine::RefPtr<engine::Sprite> glyphFillSprite_;
  engine::RefPtr<engine::Sprite> glyphSprite_;
  engine::Sprite* arrowSprite_ = nullptr;
  engine::Sprite* homeButton_ = nullptr;
  engine::Sprite* menuButton_ = nullptr;
  engine::Sprite* replayButton_ = nullptr;
  engine::Sprite* nextButton_ = nullptr;
  engine::Sprite* prevButton_ = nullptr;
  engine::Point touchPoint_{0.f, 0.f};
  std::optional<tracing::lines::WordLayout> lines_;
  std::vector<std::vector<engine::Point>> strokePoints_;  // the glyph's strokes under the lines' map
  std::vector<shell::CentreLine> strokes_;                // spans into strokePoints_
  // The glyph the popup rated: a previous or next tap changes alphabetCNT before the rating's
  // voice line plays.
  int ratedGlyph_ = 0;
};

// Capital letters A to Z.
class DrawCapitalA : public TracingScene {
 public:
  static engine::Scene* scene();
  static DrawCapitalA* create();
  std::string_view typeName() const override { return "DrawCapitalA"; }
  DrawCapitalA();
};

// Small letters a to z.
class DrawSmallA : public TracingScene {
 public:
  static engine::Scene* scene();
  static DrawSmallA* create();
  std::string_view typeName() const override { return "DrawSmallA"; }
  DrawSmallA();
};

// The numbers 0 to 10.
class Draw1 : public TracingScene {
 public:
  static engine::Scene* scene();
  static Draw1* create();
  std::string_view typeName() const override { return "Draw1"; }
  Draw1();
};

// A family without a class of its own, under its board name from the family table.
class FamilyBoard : public TracingScene {
 public:
  static engine::Scene* sceneFor(const tracing::FamilyDescription& family);
  std::string_view typeName() const override;
  explicit FamilyBoard(const tracing::FamilyDescription& family) : TracingScene(family) {}
};
