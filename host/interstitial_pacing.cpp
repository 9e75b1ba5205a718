#include "host/interstitial_pacing.h"

#include "host/android_social.h"

int InterstitialAd = 0;
bool LevelScreenAd = false;

void runInterstitialPacing() {
  const int count = ++InterstitialAd;
  if (!LevelScreenAd && count == 2) {
    InterstitialAd = 0;
    LevelScreenAd = true;
    AndroidSocial::shared()->showInterstitial();
  } else if (count > 6) {
    InterstitialAd = 0;
    AndroidSocial::shared()->showInterstitial();
  }
}
