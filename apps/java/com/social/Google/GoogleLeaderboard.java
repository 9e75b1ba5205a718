package com.social.Google;

/** Leaderboards: scores are kept per board, the best one wins. */
public final class GoogleLeaderboard {
    private static final java.util.Map<Integer, Long> best = new java.util.TreeMap<>();
    private static final int DEFAULT_BOARD = 0;

    private GoogleLeaderboard() {}

    public static void sendScore(long score) { sendScores(DEFAULT_BOARD, score); }

    public static synchronized void sendScores(int board, long score) {
        HostRequests.add("sendScores " + board + " " + score);
        best.merge(board, score, Math::max);
    }

    public static void showLeaderboard() {
        HostRequests.add("showLeaderboard " + bestScores());
    }

    public static synchronized java.util.Map<Integer, Long> bestScores() {
        return java.util.Map.copyOf(best);
    }
}
