#pragma once
// The tracing board: one implementation shared by every glyph family, each family's descriptor
// (shell/family.h) handed to the shared scene. The three first families have classes of their
// own; any other family plays on FamilyBoard. Its members are defined by concern: the board and
// its layout (tracing_scene.cpp), stroke input and painting (stroke_input.cpp), checkpoints and
// gates (checkpoints.cpp), completion and rating (completion.cpp), the result popup
// (result_popup.cpp), and where it leads (navigation.cpp).
#include <array>
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/base/ref.h"
#include "platform/scene/layer.h"
#include "platform/scene/point_array.h"
#include "platform/scene/render_texture.h"
#include "platform/scene/sprite.h"
#include "tracing/glyph_limits.h"

namespace shell {
struct FamilyDescription;
}
namespace tracing {
using shell::FamilyDescription;
class StrokeGuide;
}

class TracingScene : public engine::Layer {
 public:
  bool init() override;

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

  // The scene's state, named as the tracing design names it. Read by tests and benchmarks.
  engine::Sprite* backgroundSprite = nullptr;
  std::array<engine::Sprite*, 20> pencilSprites{};
  std::array<engine::Color3B, 20> pencilColors{};
  bool drawingLocked = false;
  engine::LayerColor* popupShade = nullptr;
  engine::Sprite* popupBoard = nullptr;
  engine::Sprite* popupPrevButton = nullptr;
  engine::Sprite* popupNextButton = nullptr;
  engine::Sprite* popupReplayButton = nullptr;
  engine::Sprite* popupHomeButton = nullptr;
  engine::Sprite* popupMenuButton = nullptr;
  engine::Sprite* popupStar1 = nullptr;
  engine::Sprite* popupStar2 = nullptr;
  engine::Sprite* popupStar3 = nullptr;
  engine::Sprite* boardSprite = nullptr;
  engine::RefPtr<engine::RenderTexture> canvasTexture;
  engine::LayerColor* colorFillLayer = nullptr;
  engine::RefPtr<engine::Sprite> brushSprite;
  engine::Sprite* boardCutSprite = nullptr;  // valid only while mainAreaCreate runs
  engine::RefPtr<engine::Sprite> glyphFillSprite;
  engine::RefPtr<engine::Sprite> glyphSprite;
  engine::Sprite* arrowSprite = nullptr;
  float strokeLength = 0.f;
  engine::RefPtr<engine::PointArray> checkpoints;
  engine::Sprite* checkpointMarker = nullptr;
  int32_t checkpointCount = 0;
  int32_t hitCount = 0;
  int32_t inOrderCount = 0;
  std::array<int32_t, tracing::kMaxCheckpoints> expectedOrder{};
  std::array<int32_t, tracing::kMaxCheckpoints> hitOrder{};
  bool gateOpened = false;
  bool secondGateOpened = false;  // used by the capitals' Q only
  std::array<bool, tracing::kCheckpointDoneEntries> checkpointDone{};  // the family's checkpointDoneSize entries are in use
  engine::Sprite* homeButton = nullptr;
  engine::Sprite* menuButton = nullptr;
  engine::Sprite* replayButton = nullptr;
  engine::Sprite* nextButton = nullptr;
  engine::Sprite* prevButton = nullptr;
  engine::Point touchPoint{0.f, 0.f};
  // Shows how the glyph is written; null when the run turns it off. A child of the layer.
  tracing::StrokeGuide* strokeGuide = nullptr;

 protected:
  explicit TracingScene(const tracing::FamilyDescription& family);
  ~TracingScene() override;

 private:
  bool topBarTap(engine::Point point);
  void pencilTap(engine::Point point);
  void paintSegment(engine::Point current, engine::Point previous);
  void popupTap(engine::Point screenPoint);
  bool isLastGlyph() const;
  bool hitsOnTouchBegan(int checkpoint) const;

  const tracing::FamilyDescription& family_;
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
