/*
 * Drives runInterstitialPacing and checks the two globals it changes, InterstitialAd and
 * LevelScreenAd, along with the trace of any ad request. Both tests set the globals first, because
 * the values outlive a single call and a single test.
 */
#include "host/interstitial_pacing.h"

#include <gtest/gtest.h>

#include "platform/jni/jni_helper.h"
#include "trace_recorder.h"

namespace {

TEST(InterstitialPacing, RequestsAtSecondEntryThenEverySeventh) {
  engine::jni::setJavaVM(nullptr);
  InterstitialAd = 0;
  LevelScreenAd = false;
  TraceRecorder recorder;

  struct Entry {
    int counterAfter;
    bool flagAfter;
    bool requested;
  };
  const Entry expected[20] = {
      {1, false, false}, {0, true, true},  {1, true, false}, {2, true, false}, {3, true, false},
      {4, true, false},  {5, true, false}, {6, true, false}, {0, true, true},  {1, true, false},
      {2, true, false},  {3, true, false}, {4, true, false}, {5, true, false}, {6, true, false},
      {0, true, true},   {1, true, false}, {2, true, false}, {3, true, false}, {4, true, false},
  };
  // Requests fall on entries 2, 9 and 16. Each puts the counter back to 0, six quiet entries raise
  // it to 6, and the seventh requests again.
  for (int entry = 1; entry <= 20; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    runInterstitialPacing();
    const Entry& e = expected[entry - 1];
    EXPECT_EQ(InterstitialAd, e.counterAfter);
    EXPECT_EQ(LevelScreenAd, e.flagAfter);
    const std::vector<std::string> request = {
        "host com/social/Google/GoogleSocial.showAd()",
        "game: Android : showAd() failed find class"};
    EXPECT_EQ(recorder.take(), e.requested ? request : std::vector<std::string>{});
  }
}

TEST(InterstitialPacing, FlagStaysOnceSet) {
  // While the flag is false, a counter of 1 leads to a request, as at entry 2 above. With the flag
  // true it just counts on to 2.
  InterstitialAd = 1;
  LevelScreenAd = true;
  TraceRecorder recorder;
  runInterstitialPacing();  // the second entry rule only applies before the first request
  EXPECT_EQ(InterstitialAd, 2);
  EXPECT_TRUE(LevelScreenAd);
  EXPECT_TRUE(recorder.take().empty());
}

}  // namespace
