package com.tracegame.test;

import com.tracegame.GameLib;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads the shipped libtracegame as an Android host would: its load hook keeps the VM, its
 * exported bridge functions reach the host classes, and its entries take malformed input
 * from the host without harm. The game itself is not launched here.
 */
public final class EntryTest {
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) {
        GameLib.load();
        String library = findLibrary("tracegame");

        call(ExportedProbe.callVoid(library, "showInterstitalJNI"), "showInterstitalJNI");
        expect("showInterstitalJNI", List.of("GoogleSocial.showAd()"), Recorder.take());
        call(ExportedProbe.callVoid(library, "showMoregameJNI"), "showMoregameJNI");
        expect("showMoregameJNI", List.of("GoogleSocial.showMoregame()"), Recorder.take());
        call(ExportedProbe.callLong(library, "sendScoreJNI", -1L), "sendScoreJNI");
        expect("sendScoreJNI", List.of("GoogleLeaderboard.sendScore(-1)"), Recorder.take());
        byte[] url = "https://example.org/\uD83E\uDD8A".getBytes(StandardCharsets.UTF_8);
        call(ExportedProbe.callString(library, "openUrlJNI", url), "openUrlJNI");
        expect("openUrlJNI", List.of("WebOp.openPage(https://example.org/\uD83E\uDD8A)"), Recorder.take());

        // Arrays that do not describe one touch each are dropped before they reach the game.
        GameLib.nativeTouchesMove(null, null, null);
        GameLib.nativeTouchesMove(new int[] {1, 2}, new float[] {1f}, new float[] {1f, 2f});
        GameLib.nativeTouchesMove(new int[] {1}, null, new float[] {1f});
        GameLib.nativeTouchesMove(new int[0], new float[0], new float[0]);

        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("all entry checks passed");
    }

    private static void call(boolean found, String symbol) {
        if (!found) failures.add(symbol + " is not exported from libtracegame");
    }

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) {
            failures.add(what + ": expected " + expected + ", actual " + actual);
        }
    }

    private static String findLibrary(String name) {
        for (String dir : System.getProperty("java.library.path").split(File.pathSeparator)) {
            File candidate = new File(dir, System.mapLibraryName(name));
            if (candidate.isFile()) return candidate.getAbsolutePath();
        }
        throw new IllegalStateException(name + " not found on java.library.path");
    }
}
