// What the report says of the child and the period: the child's name, the first day the store
// knows of, the day made and the time on the boards, from the store; the time as a parent reads it.
#include <gtest/gtest.h>

#include "grownups/progress_report.h"
#include "platform/store/memory_store.h"
#include "shell/family.h"
#include "shell/practice_record.h"
#include "shell/practice_time.h"

namespace report_facts_test {

TEST(ReportFacts, ThePeriodAndTheTimeComeFromTheStore) {
  auto store = engine::MemoryStore::create();
  ReportFacts fresh = reportFactsOf(*store, "2026-12-31 10:00");
  EXPECT_EQ(fresh.childName, "Child 1");
  EXPECT_EQ(fresh.from, "2026-12-31");
  EXPECT_EQ(fresh.to, "2026-12-31");
  EXPECT_EQ(fresh.madeOn, "2026-12-31");
  EXPECT_EQ(fresh.secondsPractised, 0);

  shell::writeRating(*store, *shell::familyOfCategory(1), 0, 2, "2026-12-20 09:00");
  // Two visits: 90 s on the 28th (a 3-minute idle stretch counts its first minute), 40 s today.
  shell::PracticeVisit visit;
  visit.begin({20261228, 36000}, 0);
  visit.touched(30);
  visit.touched(210);
  visit.end(*store, 210);
  shell::PracticeVisit today;
  today.begin({20261231, 36000}, 1000);
  today.end(*store, 1040);
  const ReportFacts facts = reportFactsOf(*store, "2026-12-31 10:05");
  EXPECT_EQ(facts.from, "2026-12-20") << "the first rating the store keeps";
  ASSERT_TRUE(facts.secondsPractised);
  EXPECT_EQ(*facts.secondsPractised, 30 + 60 + 40);
}

TEST(ReportFacts, TimeAsAParentReadsIt) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "under a minute"}, {59, "under a minute"}, {60, "1 min"}, {3599, "59 min"},
      {3600, "1 h 00 min"}, {3900, "1 h 05 min"}, {-5, "under a minute"}, {int64_t(1) << 40, "305419896 h 36 min"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(practisedText(seconds), text) << seconds;
}

}  // namespace report_facts_test
