/*
 * Checks a store of string pairs that lives in memory and is saved as one JSON object in a single
 * storage slot. JsonSlotStore reads the slot when it is constructed; after that setString and
 * getString work on memory, and flush writes the whole object if anything has changed. The store
 * owns its storage, so the tests keep a raw pointer to it to inspect slots or make writes fail.
 * Faults that matter at opening, such as full or disabled storage, must be set up before the store
 * is constructed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/store/json_slot_store.h"

using engine::JsonSlotStore;
using engine::MemorySlotStorage;

namespace {

// Browser storage as a page sees it: it may be turned off, or refuse writes once full.
class PageStorage : public MemorySlotStorage {
 public:
  bool enabled = true;
  // In effect no limit, until a test lowers it.
  int writesLeft = 1 << 30;
  int writes = 0;
  bool available() override { return enabled; }
  // A refused write leaves the slot and both counters as they were, so writes counts only those
  // that were accepted.
  bool write(const std::string& slot, const std::string& text) override {
    if (!enabled || writesLeft <= 0) return false;
    --writesLeft;
    ++writes;
    return MemorySlotStorage::write(slot, text);
  }
};

class JsonSlotStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      // The second field of a log event is its message; at() and std::get throw if the event has
      // another shape.
      if (kind == "log") logs.push_back(std::get<std::string>(fields.at(1).second));
    });
  }
  void TearDown() override {
    engine::setTraceSink({});
    engine::setLogToStderr(true);
  }

  // The store over a shared storage, so that a test can look at the slots afterwards.
  JsonSlotStore open(PageStorage*& storage, const std::vector<std::pair<std::string, std::string>>& slots = {}) {
    auto owned = std::make_unique<PageStorage>();
    // Calling the base class's write directly bypasses the counters, so writes starts at 0 and
    // counts only what the store does.
    for (const auto& [slot, text] : slots) owned->MemorySlotStorage::write(slot, text);
    // The pointer is lent to the test and is good only as long as the returned store lives.
    storage = owned.get();
    return JsonSlotStore(std::move(owned), "tracegame.progress");
  }

  std::vector<std::string> logs;
};

TEST_F(JsonSlotStoreTest, OnlyAFlushReachesTheStorageAndItCarriesEveryPendingWrite) {
  PageStorage* storage = nullptr;
  JsonSlotStore store = open(storage);
  store.setString("CapitalLetter_Lock_0", "1");
  store.setString("StarRating_CapitalLetter_0", "3");
  EXPECT_EQ(store.getString("StarRating_CapitalLetter_0"), "3");
  EXPECT_EQ(storage->read("tracegame.progress"), std::nullopt);
  store.flush();
  EXPECT_EQ(storage->writes, 1);
  EXPECT_EQ(storage->read("tracegame.progress"),
            R"({"CapitalLetter_Lock_0":"1","StarRating_CapitalLetter_0":"3"})");
  store.flush();  // nothing changed: no second write
  // Setting the value a key already has does not count as a change, so the flush after it writes
  // nothing.
  store.setString("CapitalLetter_Lock_0", "1");
  store.flush();
  EXPECT_EQ(storage->writes, 1);
}

TEST_F(JsonSlotStoreTest, AReopenedStoreReadsWhatWasFlushed) {
  PageStorage* storage = nullptr;
  std::string saved;
  {
    JsonSlotStore store = open(storage);
    store.setString("FirstTimeRunApp", "true");
    // The quotes and the newline in the key must be escaped on writing and restored on reading;
    // the value is UTF-8 beyond ASCII.
    store.setString("say \"hi\"\n", "\xc3\xa9t\xc3\xa9");
    store.flush();
    store.setString("unflushed", "1");
    // Copied out here because the storage is destroyed with the store at the end of the block. It
    // holds the state of the last flush, without "unflushed".
    saved = *storage->read("tracegame.progress");
  }
  JsonSlotStore reopened = open(storage, {{"tracegame.progress", saved}});
  EXPECT_EQ(reopened.getString("FirstTimeRunApp"), "true");
  EXPECT_EQ(reopened.getString("say \"hi\"\n"), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(reopened.getString("unflushed"), "");
  EXPECT_TRUE(logs.empty());
}

TEST_F(JsonSlotStoreTest, UnreadableDataIsMovedAsideAndAFreshStoreStarts) {
  // One value that is not a string, such as the number 1, is enough to have the whole object set
  // aside, even though it is valid JSON.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"{\"CapitalLetter_Lock_0\":\"1\"", "not JSON"},
      {"[\"1\"]", "not a JSON object"},
      {"{\"CapitalLetter_Lock_0\":1}", "is not a string"},
      {"", "not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    logs.clear();
    PageStorage* storage = nullptr;
    // An older corrupt copy is kept too: the next free name is taken.
    JsonSlotStore store = open(storage, {{"tracegame.progress", c.text}, {"tracegame.progress.corrupt-1", "old"}});
    EXPECT_EQ(store.all().size(), 0u);
    EXPECT_TRUE(store.persists());
    EXPECT_EQ(storage->read("tracegame.progress.corrupt-1"), "old");
    EXPECT_EQ(storage->read("tracegame.progress.corrupt-2"), c.text);
    // The old slot is emptied by the move, so the next opening does not find the same bad text
    // again.
    EXPECT_EQ(storage->read("tracegame.progress"), std::nullopt);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("moved it to tracegame.progress.corrupt-2"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(c.why), std::string::npos) << logs[0];
    store.setString("CapitalLetter_Lock_0", "1");
    store.flush();
    EXPECT_EQ(storage->read("tracegame.progress"), R"({"CapitalLetter_Lock_0":"1"})");
  }
}

TEST_F(JsonSlotStoreTest, UnreadableDataThatCannotBeMovedAsideIsNeverOverwritten) {
  PageStorage* storage = nullptr;
  auto owned = std::make_unique<PageStorage>();
  owned->MemorySlotStorage::write("tracegame.progress", "garbage");
  // Set before the store exists, because the attempt to move the text aside is made in the
  // constructor; open() would be too late for that.
  owned->writesLeft = 0;  // the storage is full
  storage = owned.get();
  JsonSlotStore store(std::move(owned), "tracegame.progress");
  EXPECT_FALSE(store.persists());
  // There is room again, but the store decided at opening not to save. The flush below must
  // therefore leave "garbage" alone, while the value stays readable from memory.
  storage->writesLeft = 10;
  store.setString("CapitalLetter_Lock_0", "1");
  store.flush();
  EXPECT_EQ(store.getString("CapitalLetter_Lock_0"), "1");
  EXPECT_EQ(storage->read("tracegame.progress"), "garbage");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("could not be moved aside"), std::string::npos) << logs[0];
}

TEST_F(JsonSlotStoreTest, ARefusedFlushKeepsTheWritesAndIsRetriedWithOneLogLine) {
  PageStorage* storage = nullptr;
  JsonSlotStore store = open(storage);
  // The storage fills up only after opening, so the store still counts as one that saves and tries
  // again at each flush.
  storage->writesLeft = 0;
  store.setString("StarRating_NumberLetter_0", "2");
  store.flush();
  store.setString("NumberLetter_Lock_1", "1");
  store.flush();
  // Two flushes were refused, but only the first is reported, so a full storage does not flood the
  // log.
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_EQ(storage->read("tracegame.progress"), std::nullopt);
  // Room for a single write, which has to carry both values left over from the refused flushes.
  storage->writesLeft = 1;
  store.flush();
  // The keys come out sorted, not in the order they were set, which keeps this comparison of exact
  // text stable.
  EXPECT_EQ(storage->read("tracegame.progress"),
            R"({"NumberLetter_Lock_1":"1","StarRating_NumberLetter_0":"2"})");
}

TEST_F(JsonSlotStoreTest, WithoutStorageTheSessionKeepsItsProgressInMemory) {
  PageStorage* storage = nullptr;
  auto owned = std::make_unique<PageStorage>();
  // Turned off before construction, since the store checks for storage while it opens.
  owned->enabled = false;
  storage = owned.get();
  JsonSlotStore store(std::move(owned), "tracegame.progress");
  EXPECT_FALSE(store.persists());
  store.setString("FirstTimeRunApp", "true");
  store.flush();
  EXPECT_EQ(store.getString("FirstTimeRunApp"), "true");
  EXPECT_EQ(storage->writes, 0);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("not available"), std::string::npos);
}

}  // namespace
