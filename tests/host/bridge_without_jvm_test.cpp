#include <gtest/gtest.h>

#include <functional>

#include "host/android_social.h"
#include "host/bridge.h"
#include "platform/jni/jni_helper.h"
#include "trace_recorder.h"

namespace {

using Lines = std::vector<std::string>;

class BridgeWithoutJvm : public ::testing::Test {
 protected:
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
    EXPECT_EQ(recorder.take(),
              (Lines{c.hostEvent, "game: Android : " + c.method + "() failed find class"}));
  }
}

TEST_F(BridgeWithoutJvm, OpenUrlWritesOnlyItsOpeningLine) {
  AndroidSocial::shared()->openUrl("https://example.org/caf\xc3\xa9");
  EXPECT_EQ(recorder.take(),
            (Lines{"engine: ===== Open web page ======",
                   "host com/social/Web/WebOp.openPage(\"https://example.org/caf\xc3\xa9\")"}));

  // The host sees invalid bytes replaced; the event log says what it would have received.
  openUrlJNI("a\xff" "b");
  EXPECT_EQ(recorder.take(), (Lines{"engine: ===== Open web page ======",
                                    "host com/social/Web/WebOp.openPage(\"a\xef\xbf\xbd" "b\")"}));

  openUrlJNI(nullptr);
  EXPECT_EQ(recorder.take(), (Lines{"engine: ===== Open web page ======"}));
}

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
  EXPECT_NE(AndroidSocial::shared(), nullptr);
  EXPECT_EQ(AndroidSocial::shared(), AndroidSocial::shared());
}

}  // namespace
