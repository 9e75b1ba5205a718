// The child's kept traces in the store: the first, the best and the latest completion of a glyph,
// three keys however often it is traced, a trace a full store cannot take skipped without holding
// back a rating, and damaged values read as no trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/render/image.h"
#include "platform/store/json_slot_store.h"
#include "platform/store/memory_store.h"
#include "shell/children.h"
#include "shell/family.h"
#include "shell/kept_traces.h"
#include "shell/practice_record.h"
#include "shell/trace_png.h"
#include "support/game_harness.h"
#include "support/practice_play.h"

namespace kept_traces_test {

using shell::TraceSlot;

const shell::FamilyDescription& capitals() { return *shell::familyOfCategory(1); }

// A trace's picture: white, with a block of paint in `colour` whose place moves with `n`.
engine::Image pictureOf(int n, engine::Color3B colour = {200, 40, 40}) {
  engine::Image image = engine::transparentImage(shell::kTraceWidth, shell::kTraceHeight);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
      const bool paint = x >= n % 100 && x < n % 100 + 20 && y >= 20 + n % 50 && y < 40 + n % 50;
      p[0] = paint ? colour.r : 255, p[1] = paint ? colour.g : 255, p[2] = paint ? colour.b : 255, p[3] = 255;
    }
  return image;
}

// Many colours everywhere: a trace of a few kilobytes.
engine::Image noisyPicture() {
  engine::Image image = engine::transparentImage(shell::kTraceWidth, shell::kTraceHeight);
  uint32_t seed = 7;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    image.pixels[i] = i % 4 == 3 ? 255 : uint8_t(seed >> 24);
  }
  return image;
}

// Rated and then traced, as the board does it.
bool complete(engine::KeyValueStore& store, int glyph, int stars, const engine::Image& picture, const char* when) {
  shell::writeRating(store, capitals(), glyph, stars, when);
  return shell::keepTrace(store, capitals(), glyph, stars, when, picture);
}

std::vector<std::string> traceKeys(const engine::KeyValueStore& store) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : store.all())
    if (key.find(shell::kTracePrefix) != std::string::npos && !value.empty()) keys.push_back(key);
  return keys;
}

class KeptTraces : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      if (kind == "log") logs.push_back(std::get<std::string>(fields.at(1).second));
    });
  }
  void TearDown() override {
    engine::setTraceSink({});
    engine::setLogToStderr(true);
  }
  bool logged(std::string_view part) const {
    for (const std::string& line : logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> logs;
};

TEST_F(KeptTraces, FirstBestAndLatestOfBadlyWellAndMedium) {
  auto store = engine::MemoryStore::create();
  ASSERT_TRUE(complete(*store, 0, 0, pictureOf(1), "2026-12-01 10:00"));
  // One completion: all three, kept once.
  shell::GlyphTraces one = shell::keptTraces(*store, capitals(), 0);
  for (TraceSlot slot : shell::kTraceSlots) ASSERT_TRUE(one[slot]) << shell::traceSlotLabel(slot);
  EXPECT_EQ(one[TraceSlot::Best]->png, one[TraceSlot::First]->png);
  EXPECT_EQ(store->getString("Trace_capital_0_Best"), "=First");
  EXPECT_EQ(store->getString("Trace_capital_0_Latest"), "=First");

  ASSERT_TRUE(complete(*store, 0, 3, pictureOf(2), "2026-12-02 10:00"));
  ASSERT_TRUE(complete(*store, 0, 2, pictureOf(3), "2026-12-03 10:00"));
  ASSERT_TRUE(complete(*store, 0, 3, pictureOf(4), "2026-12-04 10:00")) << "as good as the best: the earlier stays";
  const shell::GlyphTraces three = shell::keptTraces(*store, capitals(), 0);
  struct Want {
    TraceSlot slot;
    int stars;
    const char* when;
    int picture;
  };
  for (const Want& w : {Want{TraceSlot::First, 0, "2026-12-01 10:00", 1}, Want{TraceSlot::Best, 3, "2026-12-02 10:00", 2},
                        Want{TraceSlot::Latest, 3, "2026-12-04 10:00", 4}}) {
    const auto& t = three[w.slot];
    ASSERT_TRUE(t) << shell::traceSlotLabel(w.slot);
    EXPECT_EQ(t->stars, w.stars) << shell::traceSlotLabel(w.slot);
    EXPECT_EQ(t->when, w.when) << shell::traceSlotLabel(w.slot);
    const std::optional<engine::Image> decoded = shell::tracePicture(*t);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, pictureOf(w.picture).pixels) << "two colours come back exactly";
  }
  // The rating keys are the game's own, as they were.
  EXPECT_EQ(store->getString(capitals().ratingKey(0)), "3");
  EXPECT_EQ(traceKeys(*store).size(), 3u);
}

TEST_F(KeptTraces, AThousandCompletionsKeepThreePictures) {
  auto store = engine::MemoryStore::create();
  size_t largest = 0;
  for (int i = 0; i < 1000; ++i) {
    const int stars = i == 500 ? 3 : i % 3;  // the best is the 501st
    ASSERT_TRUE(complete(*store, 5, stars, pictureOf(i, {uint8_t(i % 200), 90, 160}), "2026-12-05 09:00"));
    for (const std::string& key : traceKeys(*store)) largest = std::max(largest, store->getString(key).size());
  }
  EXPECT_EQ(traceKeys(*store), (std::vector<std::string>{"Trace_capital_5_Best", "Trace_capital_5_First", "Trace_capital_5_Latest"}));
  const shell::GlyphTraces kept = shell::keptTraces(*store, capitals(), 5);
  EXPECT_EQ(shell::tracePicture(*kept[TraceSlot::First])->pixels, pictureOf(0, {0, 90, 160}).pixels);
  EXPECT_EQ(shell::tracePicture(*kept[TraceSlot::Best])->pixels, pictureOf(500, {100, 90, 160}).pixels);
  EXPECT_EQ(shell::tracePicture(*kept[TraceSlot::Latest])->pixels, pictureOf(999, {199, 90, 160}).pixels);
  EXPECT_LT(largest, 2000u) << "a trace of a few colours is small";
}

// The browser's storage, full: it refuses a save that would hold more than `room` characters.
class FullStorage : public engine::MemorySlotStorage {
 public:
  size_t room = 1 << 30;
  bool write(const std::string& slot, const std::string& text) override {
    return text.size() <= room && MemorySlotStorage::write(slot, text);
  }
};

TEST_F(KeptTraces, AFullStoreKeepsTheRatingAndSkipsTheTrace) {
  auto owned = std::make_unique<FullStorage>();
  FullStorage& storage = *owned;
  engine::JsonSlotStore store(std::move(owned), "tracegame.progress");
  store.setString("Filler", std::string(4000, 'x'));
  store.flush();
  const size_t used = storage.read("tracegame.progress")->size();
  storage.room = used + 800;  // room for ratings and practice keys, not for a picture

  shell::writeRating(store, capitals(), 0, 2, "2026-12-06 10:00");
  ASSERT_TRUE(store.lastFlushKept());
  EXPECT_FALSE(shell::keepTrace(store, capitals(), 0, 2, "2026-12-06 10:00", noisyPicture()));
  EXPECT_TRUE(logged("the store is full; the trace of Trace_capital_0_First was not kept"));
  EXPECT_TRUE(store.lastFlushKept()) << "the trace was put back: the store saves again";
  // A later rating lands too.
  shell::writeRating(store, capitals(), 1, 3, "2026-12-06 10:01");
  EXPECT_TRUE(store.lastFlushKept());

  engine::JsonSlotStore reopened(std::make_unique<engine::MemorySlotStorage>(), "other");
  const std::string saved = *storage.read("tracegame.progress");
  EXPECT_NE(saved.find("\"StarRating_CapitalLetter_0\":\"2\""), std::string::npos) << saved.substr(0, 200);
  EXPECT_NE(saved.find("\"StarRating_CapitalLetter_1\":\"3\""), std::string::npos);
  EXPECT_EQ(saved.find("Trace_capital_0_First\":\"2|"), std::string::npos) << "no picture saved";
  EXPECT_FALSE(shell::keptTraces(store, capitals(), 0)[TraceSlot::First]);

  // Storage that refuses everything: the rating is held in memory and no trace is added to it.
  storage.room = 0;
  shell::writeRating(store, capitals(), 2, 1, "2026-12-06 10:02");
  ASSERT_FALSE(store.lastFlushKept());
  logs.clear();
  EXPECT_FALSE(shell::keepTrace(store, capitals(), 2, 1, "2026-12-06 10:02", pictureOf(8)));
  EXPECT_TRUE(logged("Trace_capital_2_First not kept: the store is not saving"));
  EXPECT_EQ(store.getString(shell::traceKey(capitals(), 2, TraceSlot::First)), "");
  // Room again: the held rating lands at the next save, with a trace.
  storage.room = 1 << 30;
  shell::writeRating(store, capitals(), 3, 3, "2026-12-06 10:03");
  EXPECT_TRUE(store.lastFlushKept());
  EXPECT_TRUE(shell::keepTrace(store, capitals(), 3, 3, "2026-12-06 10:03", pictureOf(9)));
  EXPECT_NE(storage.read("tracegame.progress")->find("\"StarRating_CapitalLetter_2\":\"1\""), std::string::npos);
}

TEST_F(KeptTraces, DamagedValuesReadAsNoTraceAndAreWrittenOver) {
  struct Case {
    const char* what;
    std::string first;
  };
  const Case cases[] = {
      {"not a record", "garbage"},
      {"a slot naming a later one", "=Latest"},
      {"stars out of range", "7|2026-12-01 10:00|iVBORw0KGgo="},
      {"not base64", "2|2026-12-01 10:00|***"},
      {"base64 of no picture", "2|2026-12-01 10:00|AAAA"},
      {"a megabyte", std::string(1 << 20, 'A')},
  };
  for (const Case& c : cases) {
    auto store = engine::MemoryStore::create();
    store->setString(shell::traceKey(capitals(), 0, TraceSlot::First), c.first);
    store->setString(shell::traceKey(capitals(), 0, TraceSlot::Latest), "=First");
    const shell::GlyphTraces read = shell::keptTraces(*store, capitals(), 0);
    if (read[TraceSlot::First]) {
      EXPECT_FALSE(shell::tracePicture(*read[TraceSlot::First])) << c.what;
    }
    EXPECT_TRUE(complete(*store, 0, 1, pictureOf(3), "2026-12-07 10:00")) << c.what;
    const shell::GlyphTraces after = shell::keptTraces(*store, capitals(), 0);
    ASSERT_TRUE(after[TraceSlot::First]) << c.what;
    EXPECT_TRUE(shell::tracePicture(*after[TraceSlot::First])) << c.what << ": a damaged first is replaced";
    EXPECT_EQ(after[TraceSlot::Latest]->when, "2026-12-07 10:00") << c.what;
  }
}

TEST_F(KeptTraces, EachChildKeepsTheirOwn) {
  auto store = engine::MemoryStore::create();
  // The store scoped to a second child, as choosing who plays scopes it.
  store->setScope({shell::childKeyPrefix(2), shell::isDeviceKey});
  ASSERT_TRUE(complete(*store, 0, 2, pictureOf(1), "2026-12-08 10:00"));
  const std::string key = shell::childKeyPrefix(2) + "Trace_capital_0_First";
  bool found = false;
  for (const auto& [k, v] : store->all()) found = found || k == key;
  EXPECT_TRUE(found) << key;
  store->setScope({});
  EXPECT_FALSE(shell::keptTraces(*store, capitals(), 0)[TraceSlot::First]) << "not the first child's";
}

// The null renderer reads back a canvas with no paint: a finished glyph is rated as ever, and
// leaves no trace and no log line of one.
TEST(KeptTracesWithoutPixels, TheNullRendererKeepsNoTrace) {
  game_test::GameHarness game;
  game.launch(1024, 768);
  game_test::traceInOrder(game, capitals(), 1);
  EXPECT_EQ(game.store().getString(capitals().ratingKey(0)), "3");
  for (const auto& [key, value] : game.storeWrites()) EXPECT_EQ(key.find(shell::kTracePrefix), std::string::npos) << key;
  for (const auto* e : game.ofKind("log")) EXPECT_EQ(e->str("text").find("traces"), std::string::npos) << e->str("text");
}

// A few colours, the rest mapped to the nearest: a pencil's soft edge is not a colour of its own.
TEST(TracePng, ReducesToAFewColoursAndDecodesAsItsReduction) {
  engine::Image ramp = engine::transparentImage(shell::kTraceWidth, shell::kTraceHeight);
  for (size_t i = 0; i < ramp.pixels.size(); i += 4) {
    const uint8_t v = uint8_t((i / 4) % 256);
    ramp.pixels[i] = v, ramp.pixels[i + 1] = uint8_t(255 - v), ramp.pixels[i + 2] = 128, ramp.pixels[i + 3] = 255;
  }
  const std::vector<uint8_t> png = shell::encodeTracePng(ramp);
  const std::optional<engine::Image> decoded = engine::decodeImage(png, "test");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels, shell::reducedColours(ramp).pixels);
  std::vector<uint32_t> colours;
  for (size_t i = 0; i < decoded->pixels.size(); i += 4) {
    const uint32_t c = uint32_t(decoded->pixels[i]) << 16 | uint32_t(decoded->pixels[i + 1]) << 8 | decoded->pixels[i + 2];
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  EXPECT_LE(colours.size(), size_t(shell::kTracePaletteColours));
  int worst = 0;
  for (size_t i = 0; i < ramp.pixels.size(); ++i) worst = std::max(worst, std::abs(ramp.pixels[i] - decoded->pixels[i]));
  EXPECT_LE(worst, 64) << "the nearest of the colours kept";
  EXPECT_TRUE(shell::encodeTracePng(engine::Image{}).empty());
}

}  // namespace kept_traces_test
