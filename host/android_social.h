#pragma once
// The game's facade to the Java host: each operation forwards to its bridge function.
#include <string>

#include "host/bridge.h"

class AndroidSocial {
 public:
  // Created on first use, never destroyed.
  static AndroidSocial* shared();

  AndroidSocial(const AndroidSocial&) = delete;
  AndroidSocial& operator=(const AndroidSocial&) = delete;

  void showInterstitial();
  void showDialog();
  void showInterstitialVideo();
  void resetLevel();
  void showBanner();
  void hideBanner();
  void showMoregame();
  void sendScore(HostScore score);
  void sendScores(int board, HostScore score);
  void showLeaderboard();
  void openUrl(const char* url);
  void cameraOpen();
  void galleryOpen();
  std::string returnMeth();
  bool SaveImageAndroid();
  void rateGame();

 private:
  AndroidSocial() = default;
};
