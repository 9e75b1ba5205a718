/*
 * Checks the node tree: drawing order, lookup by tag, conversion between coordinate frames, sprite
 * pictures and object lifetime. The tests build small trees by hand and query them directly,
 * without running a scene. Roots are held in a RefPtr, while children are raw pointers kept alive
 * by the parent that adopts them. The shared director supplies the renderer and the asset root,
 * and the fixture's captured trace shows what was logged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

// Records the order in which nodes draw.
class Probe : public Node {
 public:
  Probe(std::vector<int>* log, int id) : log_(log), id_(id) {}
  void draw(DrawContext&, const AffineTransform&) override { log_->push_back(id_); }

 private:
  // Borrowed from the test, which must declare the vector before the nodes so that it outlives
  // them.
  std::vector<int>* log_;
  int id_;
};

using SceneGraphTest = SceneTest;

TEST_F(SceneGraphTest, ChildrenDrawByZThenInsertionWithNegativeZBeforeTheParent) {
  std::vector<int> order;
  RefPtr<Node> root = createNode<Probe>(&order, 0);
  root->addChild(createNode<Probe>(&order, 1), 0);
  root->addChild(createNode<Probe>(&order, 2), -10);
  root->addChild(createNode<Probe>(&order, 3), 0);
  root->addChild(createNode<Probe>(&order, 4), -1);
  root->addChild(createNode<Probe>(&order, 5), 2);
  Node* hidden = createNode<Probe>(&order, 6);
  hidden->setVisible(false);
  root->addChild(hidden, 1);
  DrawContext ctx{Director::shared().renderer(), std::nullopt};
  root->visit(ctx, AffineTransform::identity());
  // 2 and 4 have negative z and come before the root, 0. Then 1 and 3 share z 0 and keep the order
  // they were added in, and 5 is last with z 2. The hidden 6 would have stood between 3 and 5.
  EXPECT_EQ(order, (std::vector<int>{2, 4, 0, 1, 3, 5}));
}

TEST_F(SceneGraphTest, TagsFindChildrenAndInvalidTagFindsNothing) {
  RefPtr<Node> root = Node::create();
  Node* a = Node::create();
  root->addChild(a, 0, 7);
  root->addChild(Node::create());
  EXPECT_EQ(root->getChildByTag(7), a);
  EXPECT_EQ(root->getChildByTag(8), nullptr);
  // The child added without a tag must not be returned here, although it has no tag of its own.
  EXPECT_EQ(root->getChildByTag(Node::kInvalidTag), nullptr);
}

TEST_F(SceneGraphTest, BoundingBoxIsInTheParentsFrameWithAnchorAndScale) {
  RefPtr<Node> n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  n->setScaleX(0.5f);
  n->setScaleY(2.f);
  const Rect box = n->boundingBox();
  // The scaled size is 100 * 0.5 = 50 by 50 * 2 = 100. The anchor is in the middle, so the corner
  // lies half of that before the position: 200 - 25 = 175 and 300 - 50 = 250.
  EXPECT_FLOAT_EQ(box.minX(), 175);
  EXPECT_FLOAT_EQ(box.minY(), 250);
  EXPECT_FLOAT_EQ(box.size.width, 50);
  EXPECT_FLOAT_EQ(box.size.height, 100);
  EXPECT_TRUE(box.containsPoint(Point{175, 250}));  // edges are inside
  EXPECT_FALSE(box.containsPoint(Point{174.9f, 300}));
}

TEST_F(SceneGraphTest, ConvertToNodeSpaceGoesThroughEveryParent) {
  RefPtr<Layer> layer = Layer::create();
  layer->setPositionY(44);
  Node* child = Node::create();
  child->setPosition(100, 100);
  child->setScale(2);
  layer->addChild(child);
  const auto p = child->convertToNodeSpace({120, 164});
  ASSERT_TRUE(p);
  // Undoing the layer and then the child gives x = (120 - 100) / 2 = 10 and y = (164 - 44 - 100) /
  // 2 = 10.
  EXPECT_NEAR(p->x, 10, 1e-4);
  EXPECT_NEAR(p->y, 10, 1e-4);
  const Point back = child->convertToWorldSpace(*p);
  EXPECT_NEAR(back.x, 120, 1e-3);
  EXPECT_NEAR(back.y, 164, 1e-3);
}

TEST_F(SceneGraphTest, AScaleOfZeroOnTheWayMakesAPointThatHitsNothing) {
  RefPtr<Layer> shade = Layer::create();
  shade->setScale(0);
  Node* board = Node::create();
  board->setContentSize({100, 100});
  shade->addChild(board);
  // A scale of 0 squeezes the plane into one point and has no inverse, so the result is an empty
  // optional rather than a point with infinite or NaN coordinates.
  const auto p = board->convertToNodeSpace({512, 384});
  EXPECT_FALSE(p);
  EXPECT_FALSE(board->boundingBox().containsPoint(p));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(shade->convertToNodeSpace({nan, 1}));
  // Comparisons with NaN are false, so a containment test written as "not outside" would wrongly
  // accept this point.
  EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(Point{nan, nan}));
}

TEST_F(SceneGraphTest, LayersScaleAboutTheirCentreButArePlacedByTheirCorner) {
  RefPtr<Layer> layer = Layer::create();  // window sized: 1024 x 768
  EXPECT_FLOAT_EQ(layer->getContentSize().width, 1024);
  layer->setScale(0.5f);
  const Point corner = layer->convertToWorldSpace({0, 0});
  // The centre stays at (512, 384) and the half size shrinks to (256, 192), which puts the corner
  // at (256, 192).
  EXPECT_NEAR(corner.x, 256, 1e-3);
  EXPECT_NEAR(corner.y, 192, 1e-3);
  const Point centre = layer->convertToWorldSpace({512, 384});
  EXPECT_NEAR(centre.x, 512, 1e-3);
  EXPECT_NEAR(centre.y, 384, 1e-3);
}

TEST_F(SceneGraphTest, SpriteTakesItsSizeFromThePictureAndAMissingPictureGivesAnEmptySprite) {
  // The pictures are found through the environment, so the test fails at once when the variable is
  // not set.
  const char* assets = std::getenv("TRACEGAME_ASSETS");
  ASSERT_TRUE(assets);
  Director::shared().setAssetRoot(assets);
  RefPtr<Sprite> board = Sprite::create("Coman_Board.png");
  ASSERT_TRUE(board->getTexture());
  EXPECT_GT(board->getContentSize().width, 0);
  RefPtr<Sprite> again = Sprite::create("Coman_Board.png");
  EXPECT_EQ(again->getTexture(), board->getTexture());  // loaded once

  RefPtr<Sprite> missing = Sprite::create("no-such-picture.png");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->getTexture(), nullptr);
  EXPECT_EQ(missing->getContentSize(), Size{});
  RefPtr<Sprite> escaping = Sprite::create("../../etc/passwd");
  EXPECT_EQ(escaping->getTexture(), nullptr);
  bool logged = false;
  // The sprite itself does not say why it is empty; the file name in the log is the only hint, so
  // it is checked too.
  for (const auto& e : events)
    if (e.kind == "log" && e.field("text").find("no-such-picture.png") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
}

TEST_F(SceneGraphTest, NewNodesLiveUntilThePoolDrainsUnlessAdopted) {
  RefPtr<Node> parent = Node::create();
  Node* adopted = Node::create();
  parent->addChild(adopted);
  Node* orphan = Node::create();
  EXPECT_EQ(orphan->referenceCount(), 1u);
  EXPECT_EQ(adopted->referenceCount(), 2u);
  // Before this the pool holds one reference to each new node, and the parent a second one to the
  // adopted node. Draining drops the pool's share, so orphan must not be touched from here on.
  ReleasePool::shared().drain();
  EXPECT_EQ(adopted->referenceCount(), 1u);  // still alive, held by its parent
}

}  // namespace
}  // namespace engine::testing
