#pragma once
// The bridge to the Java host: one exported, unmangled function per static host method.
// Each logs its progress with GLog; a missing host class or method is logged and skipped,
// and a Java exception thrown by the host is described to the log and cleared.
#include <cstdint>
#include <string>

#define TRACEGAME_BRIDGE __attribute__((visibility("default")))

// A leaderboard score as the host's Java long takes it: 64 bits on every ABI. It is the C
// long on 64-bit targets; on 32-bit ARM, where long has 32 bits, scores past 2^31 still arrive.
using HostScore = std::int64_t;

extern "C" {

TRACEGAME_BRIDGE void showDialogJNI();
TRACEGAME_BRIDGE void showInterstitalJNI();
TRACEGAME_BRIDGE void showInterstitalVideoJNI();
TRACEGAME_BRIDGE void resetLevelJNI();
TRACEGAME_BRIDGE void showBannerJNI();
TRACEGAME_BRIDGE void hideBannerJNI();
TRACEGAME_BRIDGE void showMoregameJNI();
TRACEGAME_BRIDGE void sendScoreJNI(HostScore score);
TRACEGAME_BRIDGE void sendScoresJNI(int board, HostScore score);
TRACEGAME_BRIDGE void showLeaderboardJNI();
// A null URL calls nothing.
TRACEGAME_BRIDGE void openUrlJNI(const char* url);
TRACEGAME_BRIDGE void cameraOpenJNI();
TRACEGAME_BRIDGE void galleryOpenJNI();
// "" when the host method is missing or throws.
TRACEGAME_BRIDGE std::string returnMethJNI();
// False when the host method is missing or throws.
TRACEGAME_BRIDGE bool SaveImageAndroidJNI();
TRACEGAME_BRIDGE void rateGameJNI();

}  // extern "C"
