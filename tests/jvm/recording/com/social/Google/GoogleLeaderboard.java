package com.social.Google;

import com.tracegame.test.Recorder;

public final class GoogleLeaderboard {
    private GoogleLeaderboard() {}

    public static void sendScore(long score) {
        Recorder.record("GoogleLeaderboard.sendScore(" + score + ")");
    }

    public static void sendScores(int board, long score) {
        Recorder.record("GoogleLeaderboard.sendScores(" + board + ", " + score + ")");
    }

    public static void showLeaderboard() { Recorder.record("GoogleLeaderboard.showLeaderboard()"); }
}
