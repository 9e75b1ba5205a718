/*
 * Checks the Android facade and its exported functions with no Java VM set, through the lines each
 * call leaves in a TraceRecorder. A call first traces the Java class, method and arguments it is
 * meant for; most then log that the class was not found, while opening a page logs no failure.
 * Each test makes its calls, takes the recorded lines and compares the whole list, so an extra,
 * lost or reordered line fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "host/android_social.h"
#include "host/bridge.h"
#include "platform/jni/jni_helper.h"
#include "trace_recorder.h"

namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so each one starts with its own recorder.
class BridgeWithoutJvm : public ::testing::Test {
 protected:
  // Clears the VM pointer for the whole process, so that one set earlier cannot let the class
  // lookup go ahead.
  void SetUp() override { engine::jni::setJavaVM(nullptr); }
  TraceRecorder recorder;
};

// Every facade operation is traced as attempted and then logs only its failure line.
TEST_F(BridgeWithoutJvm, EachCallIsTracedThenLogsItsFailureLine) {
  const std::string social = "host com/social/Google/GoogleSocial.";
  const std::string board = "host com/social/Google/GoogleLeaderboard.";
  struct Case {
    std::function<void()> call;
    std::string hostEvent;
    std::string method;
  };
  AndroidSocial* host = AndroidSocial::shared();
  // The Java name can differ from the facade's: showInterstitial calls showAd. Two entries also
  // check what the caller gets without a VM, an empty string from returnMeth and false from
  // SaveImageAndroid.
  const Case cases[] = {
      {[&] { host->showInterstitial(); }, social + "showAd()", "showAd"},
      {[&] { host->showDialog(); }, social + "showDialog()", "showDialog"},
      {[&] { host->showInterstitialVideo(); }, social + "showInterstitialVideo()",
       "showInterstitialVideo"},
      {[&] { host->resetLevel(); }, social + "resetLevel()", "resetLevel"},
      {[&] { host->showBanner(); }, social + "showBanner()", "showBanner"},
      {[&] { host->hideBanner(); }, social + "hideBanner()", "hideBanner"},
      {[&] { host->showMoregame(); }, social + "showMoregame()", "showMoregame"},
      {[&] { host->sendScore(-1); }, board + "sendScore(-1)", "sendScore"},
      {[&] { host->sendScores(3, -9000000000L); }, board + "sendScores(3, -9000000000)",
       "sendScores"},
      {[&] { host->showLeaderboard(); }, board + "showLeaderboard()", "showLeaderboard"},
      {[&] { host->cameraOpen(); }, social + "cameraOpen()", "cameraOpen"},
      {[&] { host->galleryOpen(); }, social + "galleryOpen()", "galleryOpen"},
      {[&] { EXPECT_EQ(host->returnMeth(), ""); }, social + "returnMeth()", "returnMeth"},
      {[&] { EXPECT_FALSE(host->SaveImageAndroid()); }, social + "SaveImageAndroid()",
       "SaveImageAndroid"},
      {[&] { host->rateGame(); }, social + "rateGame()", "rateGame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    c.call();
    // The trace line carries the arguments and the failure line does not: sendScore(-1) is
    // followed by "sendScore() failed find class". take() must also empty the recorder, or the
    // second case would see the first one's lines.
    EXPECT_EQ(recorder.take(),
              (Lines{c.hostEvent, "game: Android : " + c.method + "() failed find class"}));
  }
}

// What the host would be handed, traced from the values given to JNI: every score keeps its
// sign and all 64 bits, also where a C long has 32 (32-bit ARM).
TEST_F(BridgeWithoutJvm, ScoresReachTheHostWithSignAndAllSixtyFourBits) {
  // Fails the build if a HostScore could hold a value that jlong cannot, so the conversion for JNI
  // cannot change a score.
  static_assert(std::numeric_limits<HostScore>::min() <= std::numeric_limits<jlong>::min() &&
                std::numeric_limits<HostScore>::max() >= std::numeric_limits<jlong>::max());
  const std::string board = "host com/social/Google/GoogleLeaderboard.";
  // The values sit on and beyond the 32-bit limits: 2^31 is one above the largest signed value and
  // -2^31 - 1 one below the smallest. Cut to 32 bits, 9,000,000,000 would show as 410065408.
  const std::int64_t scores[] = {-1, 0, 42, std::int64_t(1) << 31, -(std::int64_t(1) << 31) - 1,
                                 9'000'000'000, -9'000'000'000,
                                 std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t score : scores) {
    SCOPED_TRACE(score);
    AndroidSocial::shared()->sendScore(score);
    EXPECT_EQ(recorder.take(), (Lines{board + "sendScore(" + std::to_string(score) + ")",
                                      "game: Android : sendScore() failed find class"}));
  }
  // The id and the score take opposite extremes, so swapped or narrowed arguments show. The low 32
  // bits of 2^40 are all zero, so a cut score would read 0.
  const std::pair<int, std::int64_t> boardScores[] = {
      {7, -5}, {-1, -1}, {std::numeric_limits<int>::min(), std::numeric_limits<std::int64_t>::max()},
      {std::numeric_limits<int>::max(), std::numeric_limits<std::int64_t>::min()},
      {3, std::int64_t(1) << 40}};
  for (const auto& [id, score] : boardScores) {
    SCOPED_TRACE(score);
    AndroidSocial::shared()->sendScores(id, score);
    EXPECT_EQ(recorder.take(),
              (Lines{board + "sendScores(" + std::to_string(id) + ", " + std::to_string(score) + ")",
                     "game: Android : sendScores() failed find class"}));
  }
}

// Opening a page leaves no failure line, unlike the other calls, so the lists here end with the
// host line.
TEST_F(BridgeWithoutJvm, OpenUrlWritesOnlyItsOpeningLine) {
  AndroidSocial::shared()->openUrl("https://example.org/caf\xc3\xa9");
  EXPECT_EQ(recorder.take(),
            (Lines{"engine: ===== Open web page ======",
                   "host com/social/Web/WebOp.openPage(\"https://example.org/caf\xc3\xa9\")"}));

  // The host sees invalid bytes replaced; the event log says what it would have received.
  openUrlJNI("a\xff" "b");
  // The byte ff cannot occur in UTF-8 and becomes the replacement character, ef bf bd. The
  // literals are split before the b because b is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(recorder.take(), (Lines{"engine: ===== Open web page ======",
                                    "host com/social/Web/WebOp.openPage(\"a\xef\xbf\xbd" "b\")"}));

  openUrlJNI(nullptr);
  // A null address still writes the opening line, but no host call is traced.
  EXPECT_EQ(recorder.take(), (Lines{"engine: ===== Open web page ======"}));
}

// Both functions run before the one take(), so the order across the two calls is checked as well.
TEST_F(BridgeWithoutJvm, ExportedFunctionsMatchTheFacade) {
  showInterstitalJNI();
  showInterstitalVideoJNI();
  EXPECT_EQ(recorder.take(),
            (Lines{"host com/social/Google/GoogleSocial.showAd()",
                   "game: Android : showAd() failed find class",
                   "host com/social/Google/GoogleSocial.showInterstitialVideo()",
                   "game: Android : showInterstitialVideo() failed find class"}));
}

TEST(AndroidSocialFacade, IsOneInstance) {
  // Checked apart from the comparison below, which two null pointers would also pass.
  EXPECT_NE(AndroidSocial::shared(), nullptr);
  EXPECT_EQ(AndroidSocial::shared(), AndroidSocial::shared());
}

}  // namespace
