#include <gtest/gtest.h>

#include "platform/scene/actions.h"
#include "platform/scene/layer.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

class ActionsTest : public SceneTest {
 protected:
  // A running scene with one node in it.
  Node* runningNode() {
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    Director::shared().runWithScene(scene);
    frames(1);
    return node;
  }
};

TEST_F(ActionsTest, ScaleToWithOneOrTwoScalesReachesItsTargetInItsDuration) {
  Node* node = runningNode();
  node->runAction(ScaleTo::create(0.5, 2.f));
  frames(15);
  EXPECT_NEAR(node->getScaleX(), 1.5f, 0.02f);
  frames(15);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 2.f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  node->runAction(ScaleTo::create(0.2, 0.5f, 0.25f));
  frames(13);
  EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 0.25f);
}

TEST_F(ActionsTest, SequenceRunsItsPartsInTurnAndRepeatForeverKeepsGoing) {
  Node* node = runningNode();
  node->runAction(Sequence::create(ScaleTo::create(0.2, 0.5f), ScaleTo::create(0.2, 1.f)));
  frames(12);
  EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
  frames(12);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);

  RefPtr<Repeat> pulse = Repeat::create(Sequence::create(ScaleTo::create(0.8, 0.55f), ScaleTo::create(0.8, 0.65f)),
                               Repeat::kForever);
  node->runAction(pulse.get());
  frames(60 * 60);  // a minute
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  EXPECT_GE(pulse->completedRuns(), 36u);

  RefPtr<Repeat> twice = Repeat::create(ScaleTo::create(0.1, 3.f), 2);
  node->stopAllActions();
  node->runAction(twice.get());
  frames(30);
  EXPECT_TRUE(twice->isDone());
}

// A paced movement changes its node every third frame of 1/60 s at 20 steps a second, says
// how long the node stays as it is, and arrives where and when the unpaced one does.
TEST_F(ActionsTest, APacedActionStepsAtItsRateAndEndsOnTime) {
  Node* node = runningNode();
  Node* unpaced = Node::create();
  node->getParent()->addChild(unpaced);
  RefPtr<Paced> paced = Paced::create(ScaleTo::create(0.5, 2.f), 20);
  node->runAction(paced.get());
  unpaced->runAction(ScaleTo::create(0.5, 2.f));
  int changes = 0;
  float last = node->getScaleX();
  for (int frame = 1; frame <= 30; ++frame) {
    const std::optional<double> until = paced->secondsUntilChange();
    ASSERT_TRUE(until.has_value());
    frames(1);
    const bool changed = node->getScaleX() != last;
    last = node->getScaleX();
    changes += changed;
    EXPECT_EQ(changed, frame % 3 == 0) << "frame " << frame;
    // Due within this frame exactly when it changed in it.
    EXPECT_EQ(*until <= 1.0 / 60 + 1e-9, changed) << "frame " << frame << ": " << *until;
    if (changed) {
      EXPECT_FLOAT_EQ(node->getScaleX(), unpaced->getScaleX()) << "frame " << frame;
    }
  }
  EXPECT_EQ(changes, 10);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
  EXPECT_TRUE(paced->isDone());
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StopAllActionsStopsOnlyThatNode) {
  Node* a = runningNode();
  Node* b = Node::create();
  a->getParent()->addChild(b);
  a->runAction(ScaleTo::create(1, 2));
  b->runAction(ScaleTo::create(1, 2));
  frames(6);
  a->stopAllActions();
  const float frozen = a->getScaleX();
  frames(6);
  EXPECT_FLOAT_EQ(a->getScaleX(), frozen);
  EXPECT_GT(b->getScaleX(), frozen);
  EXPECT_EQ(b->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, TimersWaitUntilTheNodeRunsAndFireOnce) {
  RefPtr<Scene> scene = Scene::create();
  Node* node = Node::create();
  scene->addChild(node);
  int fired = 0;
  node->scheduleOnce([&] { ++fired; }, 0.5);
  frames(60);  // not running yet: nothing counts
  EXPECT_EQ(fired, 0);
  Director::shared().runWithScene(scene.get());
  frames(30);  // the first frame enters the scene; 0.5 s passes over the next 30
  EXPECT_EQ(fired, 0);
  frames(1);
  EXPECT_EQ(fired, 1);
  frames(60);
  EXPECT_EQ(fired, 1);
}

TEST_F(ActionsTest, ARemovedNodesTimersAndActionsNeverRun) {
  Node* node = runningNode();
  RefPtr<Node> keep = node;
  int fired = 0;
  node->scheduleOnce([&] { ++fired; }, 0.1);
  node->runAction(ScaleTo::create(1, 5));
  node->removeFromParent();
  frames(30);
  EXPECT_EQ(fired, 0);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbacksMayScheduleStopAndRemoveWhileTheSchedulerIterates) {
  Node* node = runningNode();
  Node* other = Node::create();
  node->getParent()->addChild(other);
  std::vector<std::string> log;
  node->runAction(ScaleTo::create(1, 2));
  node->scheduleOnce([&] {
    log.push_back("first");
    node->stopAllActions();
    other->removeFromParent();  // its own timer, due in the same frame, must not run
    node->scheduleOnce([&] { log.push_back("later"); }, 0.1);
  }, 0.1);
  other->scheduleOnce([&] { log.push_back("other"); }, 0.1);
  frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "later"}));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine::testing
