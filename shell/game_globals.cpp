#include "shell/game_globals.h"

#include "host/interstitial_pacing.h"
#include "shell/device_profile.h"

int WhichCatagory = 1;
int alphabetCNT = 1;
engine::Color3B pencilColor{0, 0, 0};

namespace shell {

void resetGameGlobals() {
  screenSize = {0.f, 0.f};
  isiPhone5 = false;
  i5Height = 0;
  MUSIC = true;
  WhichCatagory = 1;
  alphabetCNT = 1;
  pencilColor = {0, 0, 0};
  InterstitialAd = 0;
  LevelScreenAd = false;
}

void resetSelection() {
  WhichCatagory = 1;
  alphabetCNT = 1;
  pencilColor = {0, 0, 0};
}

}  // namespace shell
