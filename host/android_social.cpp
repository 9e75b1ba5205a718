/*
 * Passes each operation straight to its bridge function and keeps no state of its own. Failures
 * are handled in the bridge, so the void calls give the caller no sign of them.
 */
#include "host/android_social.h"

#include "host/bridge.h"

AndroidSocial* AndroidSocial::shared() {
  // Initialised once even if threads race here, and left on the heap so that it outlives static
  // destruction.
  static AndroidSocial* const instance = new AndroidSocial();
  return instance;
}

void AndroidSocial::showInterstitial() { showInterstitalJNI(); }
void AndroidSocial::showDialog() { showDialogJNI(); }
void AndroidSocial::showInterstitialVideo() { showInterstitalVideoJNI(); }
void AndroidSocial::resetLevel() { resetLevelJNI(); }
void AndroidSocial::showBanner() { showBannerJNI(); }
void AndroidSocial::hideBanner() { hideBannerJNI(); }
void AndroidSocial::showMoregame() { showMoregameJNI(); }
void AndroidSocial::sendScore(HostScore score) { sendScoreJNI(score); }
void AndroidSocial::sendScores(int board, HostScore score) { sendScoresJNI(board, score); }
void AndroidSocial::showLeaderboard() { showLeaderboardJNI(); }
void AndroidSocial::openUrl(const char* url) { openUrlJNI(url); }
void AndroidSocial::cameraOpen() { cameraOpenJNI(); }
void AndroidSocial::galleryOpen() { galleryOpenJNI(); }
// Empty if the host method is not found or throws.
std::string AndroidSocial::returnMeth() { return returnMethJNI(); }
bool AndroidSocial::SaveImageAndroid() { return SaveImageAndroidJNI(); }
void AndroidSocial::rateGame() { rateGameJNI(); }
