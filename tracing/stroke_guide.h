#pragma once
// Shows a child how the glyph on the board is written: a star travels along each stroke's
// centre line in the taught order and direction, leaving a trail that fades. It runs once
// when the board opens, and after every few seconds without a touch it shows the first stroke
// the child has not traced yet. It only looks: it hits no checkpoint, paints nothing and
// writes nothing, it goes the moment a finger touches the board, and it stays away once the
// glyph is finished.
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "platform/scene/node.h"
#include "platform/scene/sprite.h"
#include "platform/scene/touch.h"
#include "tracing/centre_lines.h"

namespace tracing {

class CheckpointTracker;

class StrokeGuide : public engine::Node {
 public:
  static constexpr double kSpeed = 250;  // design units a second: a child's pace
  // From the board opening to the demonstration: the glyph's voice line (0.5 s in, at most
  // 0.8 s long) has just been said.
  static constexpr double kFirstShowingAfter = 1.5;
  static constexpr double kPauseAfterStroke = 0.4;
  static constexpr double kIdleBeforeHint = 5.0;  // seconds from the last lift
  static constexpr int kTrailDots = 24;
  static constexpr double kTrailSpacing = 6;  // design units between trail dots
  static constexpr double kTrailLife = 0.55;  // seconds a trail dot takes to fade out

  // A guide for a glyph written with `strokes`, added to the board as a child; none when the
  // glyph has no strokes. It reads the board's hits, and writes nothing of them.
  static StrokeGuide* attachTo(engine::Node& board, GlyphCentreLines strokes, const CheckpointTracker& hits);
  std::string_view typeName() const override { return "StrokeGuide"; }
  void onEnter() override;

  // Any touch on the board takes the star and its trail away at once. No hint comes while a
  // finger is down; the idle time starts when the last one lifts.
  void fingersDown(const engine::TouchSet& touches);
  void fingersMoved();
  void fingersUp(const engine::TouchSet& touches);
  // One frame of dt seconds (the guide runs itself; tests and benchmarks may call it too).
  void advance(double dt);
  // How long the guide will look as it does now: 0 while the star travels or its trail fades,
  // the time left to the first showing or the idle hint, none while a finger is down (the
  // idle time starts at the lift) or once the glyph is finished.
  std::optional<double> secondsUntilChange() const;
  // The glyph is finished: the guide goes away for good.
  void glyphFinished();
  // Starts the demonstration of every stroke now.
  void showAllStrokes();
  // Starts the hint: the first stroke with a checkpoint the child has not hit, if any.
  void showNextUntracedStroke();

  // The stroke the star is on (resting at its end included); none while it is hidden.
  std::optional<int> strokeShown() const;
  engine::Sprite* star() const { return star_; }
  // Trail dots still fading.
  int visibleTrailDots() const;

  StrokeGuide(GlyphCentreLines strokes, const CheckpointTracker& hits);
  bool init() override;

 private:
  enum class Phase { BeforeFirstShowing, Showing, Idle, Finished };
  struct TrailDot {
    engine::Sprite* sprite = nullptr;
    double age = 0;
  };

  void startShowing(std::vector<int> strokes);
  void beginStroke();
  void travel(double dt);
  void placeStar();
  void dropTrailDot();
  void ageTrail(double dt);
  void hideAll();
  void stopShowing();

  GlyphCentreLines strokes_;
  const CheckpointTracker& hits_;
  std::vector<std::vector<double>> arcLengths_;  // per stroke, from its start to each point

  Phase phase_ = Phase::BeforeFirstShowing;
  double clock_ = 0;  // time spent before the demonstration, or idle
  std::set<int> fingersDown_;  // touch ids
  std::vector<int> shown_;
  size_t shownIndex_ = 0;
  double along_ = 0;  // design units along the current stroke
  size_t segment_ = 0;
  double restLeft_ = 0;
  double lastDotAt_ = 0;

  engine::Sprite* star_ = nullptr;
  std::array<TrailDot, kTrailDots> trail_{};
  size_t nextDot_ = 0;
};

}  // namespace tracing
