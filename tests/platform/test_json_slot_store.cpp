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

// One page's view of storage that several pages share. `notified` says whether the page hears
// of the others' writes (the storage event); without it, it finds them only by reading.
class SharedStorage : public engine::SlotStorage {
 public:
  SharedStorage(MemorySlotStorage& slots, bool notified) : slots_(slots), notified_(notified) {}
  bool available() override { return true; }
  std::optional<std::string> read(const std::string& slot) override { return slots_.read(slot); }
  bool write(const std::string& slot, const std::string& text) override { return slots_.write(slot, text); }
  void remove(const std::string& slot) override { slots_.remove(slot); }
  unsigned long changes() override { return notified_ ? slots_.changes() : 0; }
  std::string describe() const override { return "shared slots"; }

 private:
  MemorySlotStorage& slots_;
  bool notified_;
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
  owned->enabled = false;
  storage = owned.get();
  JsonSlotStore store(std::move(owned), "tracegame.progress");
  EXPECT_FALSE(store.persists());
  store.setString("FirstTimeRunApp", "true");
  store.flush();
  EXPECT_EQ(store.getString("FirstTimeRunApp"), "true");
  EXPECT_EQ(storage->writes, 0);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("slots in memory is not available"), std::string::npos) << logs[0];
}

// Two pages of one site on one slot, as two tabs: each flush puts only its own writes on top
// of what is stored now, so neither page's stale copy puts back what the other changed, and a
// page that hears of the other's save shows it at its next read.
TEST_F(JsonSlotStoreTest, TwoPagesOnOneSlotMergeKeyByKeyAndTheLatestWriteWins) {
  for (const bool notified : {true, false}) {
    SCOPED_TRACE(notified ? "told of the other page's writes" : "never told");
    MemorySlotStorage slots;
    const std::string seeded =
        R"({"NumberLetter_Lock_0":"1","NumberLetter_Lock_1":"0","NumberLetter_Lock_2":"0","StarRating_NumberLetter_0":"0","StarRating_NumberLetter_1":"0"})";
    slots.write("tracegame.progress", seeded);
    JsonSlotStore b(std::make_unique<SharedStorage>(slots, notified), "tracegame.progress");  // opened first
    JsonSlotStore a(std::make_unique<SharedStorage>(slots, notified), "tracegame.progress");

    a.setString("StarRating_NumberLetter_0", "3");
    a.setString("NumberLetter_Lock_1", "1");
    a.flush();
    EXPECT_EQ(b.getString("StarRating_NumberLetter_0"), notified ? "3" : "0");

    b.setString("NumberLetter_Lock_1", "1");
    b.setString("StarRating_NumberLetter_1", "2");
    b.setString("NumberLetter_Lock_2", "1");
    b.flush();
    // A flush also brings the page up to date with what it merged onto.
    EXPECT_EQ(b.getString("StarRating_NumberLetter_0"), "3");

    // A page that only changes a setting leaves every rating as it is.
    a.setString("Parents_Cursive", "true");
    a.flush();

    // A later, worse rating in the page that last looked long ago still wins.
    b.setString("StarRating_NumberLetter_0", "1");
    b.flush();

    JsonSlotStore third(std::make_unique<SharedStorage>(slots, notified), "tracegame.progress");
    EXPECT_EQ(third.getString("StarRating_NumberLetter_0"), "1");
    EXPECT_EQ(third.getString("StarRating_NumberLetter_1"), "2");
    EXPECT_EQ(third.getString("NumberLetter_Lock_1"), "1");
    EXPECT_EQ(third.getString("NumberLetter_Lock_2"), "1");
    EXPECT_EQ(third.getString("Parents_Cursive"), "true");
    EXPECT_EQ(a.getString("StarRating_NumberLetter_1"), "2");  // a flushed after b
  }
  EXPECT_TRUE(logs.empty()) << logs[0];
}

// A page that took its values for an update reads the slot then, whether or not it heard of
// the other's save: a count read for one more rating is the stored one.
TEST_F(JsonSlotStoreTest, AnUpdateReadsWhatIsStoredNow) {
  MemorySlotStorage slots;
  JsonSlotStore a(std::make_unique<SharedStorage>(slots, false), "tracegame.progress");
  JsonSlotStore b(std::make_unique<SharedStorage>(slots, false), "tracegame.progress");
  for (int round = 0; round < 3; ++round) {
    for (JsonSlotStore* page : {&a, &b}) {
      page->beginUpdate();
      const std::string before = page->getString("Practice_capital_0_Attempts");
      page->setString("Practice_capital_0_Attempts", std::to_string(before.empty() ? 1 : std::stoi(before) + 1));
      page->flush();
    }
  }
  JsonSlotStore third(std::make_unique<SharedStorage>(slots, false), "tracegame.progress");
  EXPECT_EQ(third.getString("Practice_capital_0_Attempts"), "6");
}

// Another page leaves the slot unreadable: this page's next flush sets it aside and saves.
TEST_F(JsonSlotStoreTest, ASlotDamagedByAnotherPageIsMovedAsideAtTheNextFlush) {
  MemorySlotStorage slots;
  JsonSlotStore a(std::make_unique<SharedStorage>(slots, true), "tracegame.progress");
  a.setString("CapitalLetter_Lock_0", "1");
  a.flush();
  slots.write("tracegame.progress", "{broken");
  EXPECT_EQ(a.getString("CapitalLetter_Lock_0"), "1");
  a.setString("StarRating_CapitalLetter_0", "2");
  a.flush();
  EXPECT_EQ(slots.read("tracegame.progress.corrupt-1"), "{broken");
  EXPECT_EQ(slots.read("tracegame.progress"), R"({"CapitalLetter_Lock_0":"1","StarRating_CapitalLetter_0":"2"})");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("shared slots"), std::string::npos) << logs[0];
}

}  // namespace
