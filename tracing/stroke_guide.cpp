#include "tracing/stroke_guide.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/scene/actions.h"
#include "shell/device_profile.h"
#include "tracing/checkpoint_tracker.h"

namespace tracing {

namespace {

constexpr double kStarSize = 0.85;  // design scale of the star picture
constexpr double kDotSize = 1.1;    // design scale of a fresh trail dot
constexpr uint8_t kDotOpacity = 255;
constexpr float kSpinPerSecond = 140;  // degrees: the star twinkles as it goes

// Runs the guide once per frame for as long as it is on the running board.
class EveryFrame final : public engine::Action {
 public:
  double step(double dt) override {
    static_cast<StrokeGuide*>(target_)->advance(dt);
    return 0;
  }
  bool isDone() const override { return false; }
  std::optional<double> secondsUntilChange() const override {
    return static_cast<const StrokeGuide*>(target_)->secondsUntilChange();
  }
};

float uniformDesignScale(double k) {
  return float(k * (shell::layoutScaleX() + shell::layoutScaleY()) / 2);
}

}  // namespace

StrokeGuide* StrokeGuide::attachTo(engine::Node& board, GlyphCentreLines strokes, const CheckpointTracker& hits) {
  if (strokes.empty()) return nullptr;
  StrokeGuide* guide = engine::createNode<StrokeGuide>(strokes, hits);
  if (guide) board.addChild(guide);
  return guide;
}

StrokeGuide::StrokeGuide(GlyphCentreLines strokes, const CheckpointTracker& hits) : strokes_(strokes), hits_(hits) {}

bool StrokeGuide::init() {
  for (const CentreLine& stroke : strokes_) {
    if (stroke.points.empty()) return false;
    std::vector<double>& lengths = arcLengths_.emplace_back();
    lengths.reserve(stroke.points.size());
    double total = 0;
    for (size_t i = 0; i < stroke.points.size(); ++i) {
      if (i > 0) total += (stroke.points[i] - stroke.points[i - 1]).length();
      lengths.push_back(total);
    }
  }
  // The trail first, so the star draws over it; each is one batch of one picture.
  for (TrailDot& dot : trail_) {
    dot.sprite = engine::Sprite::create("GuideTrail.png");
    dot.sprite->setVisible(false);
    addChild(dot.sprite);
  }
  star_ = engine::Sprite::create("GuideStar.png");
  star_->setScale(uniformDesignScale(kStarSize));
  star_->setVisible(false);
  addChild(star_);
  return true;
}

void StrokeGuide::onEnter() {
  Node::onEnter();
  // Started here, not when built, so that a board that never runs holds no action.
  if (numberOfRunningActions() == 0) {
    auto* everyFrame = new EveryFrame();
    runAction(everyFrame);
    everyFrame->release();
  }
}

void StrokeGuide::advance(double dt) {
  ageTrail(dt);
  if (phase_ == Phase::Finished) return;
  switch (phase_) {
    case Phase::BeforeFirstShowing:
      clock_ += dt;
      if (clock_ >= kFirstShowingAfter - 1e-7) showAllStrokes();
      break;
    case Phase::Idle:
      if (!fingersDown_.empty()) break;  // the clock starts at the lift
      clock_ += dt;
      if (clock_ >= kIdleBeforeHint - 1e-7) {
        clock_ = 0;
        showNextUntracedStroke();
      }
      break;
    case Phase::Showing:
      travel(dt);
      break;
    case Phase::Finished:
      break;
  }
}

std::optional<double> StrokeGuide::secondsUntilChange() const {
  if (visibleTrailDots() > 0) return 0.0;
  if (phase_ == Phase::Finished) return std::nullopt;
  switch (phase_) {
    case Phase::BeforeFirstShowing:
      return std::max(0.0, kFirstShowingAfter - clock_);
    case Phase::Idle:
      if (!fingersDown_.empty()) return std::nullopt;
      return std::max(0.0, kIdleBeforeHint - clock_);
    case Phase::Showing:
    case Phase::Finished:
      break;
  }
  return 0.0;
}

void StrokeGuide::fingersDown(const engine::TouchSet& touches) {
  for (const engine::Touch* touch : touches) fingersDown_.insert(touch->id());
  stopShowing();
}

void StrokeGuide::fingersMoved() { stopShowing(); }

void StrokeGuide::fingersUp(const engine::TouchSet& touches) {
  for (const engine::Touch* touch : touches) fingersDown_.erase(touch->id());
  stopShowing();
}

void StrokeGuide::glyphFinished() {
  hideAll();
  phase_ = Phase::Finished;
}

void StrokeGuide::stopShowing() {
  if (phase_ == Phase::Finished) return;
  hideAll();
  phase_ = Phase::Idle;
  clock_ = 0;
}

void StrokeGuide::showAllStrokes() {
  std::vector<int> all(strokes_.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  startShowing(std::move(all));
}

void StrokeGuide::showNextUntracedStroke() {
  const std::span<const int32_t> hits = hits_.hits();
  auto hit = [&](int checkpoint) { return std::find(hits.begin(), hits.end(), checkpoint) != hits.end(); };
  for (size_t s = 0; s < strokes_.size(); ++s) {
    const auto& checkpoints = strokes_[s].checkpoints;
    if (std::any_of(checkpoints.begin(), checkpoints.end(), [&](int c) { return !hit(c); })) {
      startShowing({int(s)});
      return;
    }
  }
}

void StrokeGuide::startShowing(std::vector<int> strokes) {
  if (phase_ == Phase::Finished || strokes.empty()) return;
  shown_ = std::move(strokes);
  shownIndex_ = 0;
  phase_ = Phase::Showing;
  beginStroke();
}

void StrokeGuide::beginStroke() {
  along_ = 0;
  segment_ = 0;
  restLeft_ = 0;
  lastDotAt_ = 0;
  placeStar();
  star_->setVisible(true);
}

std::optional<int> StrokeGuide::strokeShown() const {
  if (phase_ != Phase::Showing) return std::nullopt;
  return shown_[shownIndex_];
}

void StrokeGuide::travel(double dt) {
  double left = dt;
  while (left > 0 && phase_ == Phase::Showing) {
    if (restLeft_ > 0) {
      const double rest = std::min(left, restLeft_);
      restLeft_ -= rest;
      left -= rest;
      if (restLeft_ > 1e-9) continue;
      if (++shownIndex_ < shown_.size()) {
        beginStroke();
      } else {
        star_->setVisible(false);
        phase_ = Phase::Idle;
        clock_ = 0;
      }
      continue;
    }
    const double total = arcLengths_[size_t(shown_[shownIndex_])].back();
    const double reach = along_ + left * kSpeed;
    if (reach >= total) {
      left -= (total - along_) / kSpeed;
      along_ = total;
      restLeft_ = kPauseAfterStroke;
    } else {
      along_ = reach;
      left = 0;
    }
    placeStar();
    if (along_ - lastDotAt_ >= kTrailSpacing || along_ == total) dropTrailDot();
  }
  star_->setRotation(std::fmod(star_->getRotation() + kSpinPerSecond * float(dt), 360.f));
}

void StrokeGuide::placeStar() {
  const size_t stroke = size_t(shown_[shownIndex_]);
  const auto& points = strokes_[stroke].points;
  const auto& lengths = arcLengths_[stroke];
  while (segment_ + 2 < lengths.size() && lengths[segment_ + 1] <= along_) ++segment_;
  engine::Point at = points[segment_];
  if (segment_ + 1 < points.size()) {
    const double span = lengths[segment_ + 1] - lengths[segment_];
    const float t = span > 0 ? float(std::clamp((along_ - lengths[segment_]) / span, 0.0, 1.0)) : 1.f;
    at = at + (points[segment_ + 1] - at) * t;
  }
  star_->setPosition(shell::designPoint(at.x, at.y));
}

void StrokeGuide::dropTrailDot() {
  TrailDot& dot = trail_[nextDot_];
  nextDot_ = (nextDot_ + 1) % trail_.size();
  dot.age = 0;
  dot.sprite->setPosition(star_->getPosition());
  dot.sprite->setScale(uniformDesignScale(kDotSize));
  dot.sprite->setOpacity(kDotOpacity);
  dot.sprite->setVisible(true);
  lastDotAt_ = along_;
}

void StrokeGuide::ageTrail(double dt) {
  for (TrailDot& dot : trail_) {
    if (!dot.sprite->isVisible()) continue;
    dot.age += dt;
    if (dot.age >= kTrailLife) {
      dot.sprite->setVisible(false);
      continue;
    }
    const double fresh = 1 - dot.age / kTrailLife;
    dot.sprite->setOpacity(uint8_t(std::lround(kDotOpacity * fresh)));
    dot.sprite->setScale(uniformDesignScale(kDotSize * (0.45 + 0.55 * fresh)));
  }
}

int StrokeGuide::visibleTrailDots() const {
  return int(std::count_if(trail_.begin(), trail_.end(), [](const TrailDot& d) { return d.sprite->isVisible(); }));
}

void StrokeGuide::hideAll() {
  star_->setVisible(false);
  for (TrailDot& dot : trail_) dot.sprite->setVisible(false);
}

}  // namespace tracing
