#pragma once
// Interstitial pacing: every scene entry counts; an ad is requested at the 2nd entry of the
// process and then at every 7th entry after it. Neither global is stored.
extern int InterstitialAd;   // scene entries since the last request
extern bool LevelScreenAd;   // the first request has been made

// Each scene runs this once while it is entered, after its base layer has initialised.
void runInterstitialPacing();
