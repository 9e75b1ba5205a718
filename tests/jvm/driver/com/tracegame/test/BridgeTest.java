package com.tracegame.test;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Drives the game's host bridge inside a real JVM. Modes: "recording" (host classes that
 * record every call), "missing" (no host classes on the class path), "reference" (the
 * reference host of apps/java). Exits non-zero when any check fails.
 */
public final class BridgeTest {
    private static final String EXCEPTION = "engine: JNI: Java exception cleared: ";
    private static final String OPEN_PAGE = "engine: ===== Open web page ======";
    private static final String RETURNED = "engine: .................  .................... ";

    /** A host operation without arguments: facade name, host class, Java method, end line. */
    record VoidOp(String operation, String hostClass, String method, boolean endLine) {
        String hostCall() { return hostClass + "." + method + "()"; }
    }

    private static final VoidOp[] VOID_OPS = {
        new VoidOp("showInterstitial", "GoogleSocial", "showAd", true),
        new VoidOp("showDialog", "GoogleSocial", "showDialog", true),
        new VoidOp("showInterstitialVideo", "GoogleSocial", "showInterstitialVideo", true),
        new VoidOp("resetLevel", "GoogleSocial", "resetLevel", true),
        new VoidOp("showBanner", "GoogleSocial", "showBanner", true),
        new VoidOp("hideBanner", "GoogleSocial", "hideBanner", true),
        new VoidOp("showMoregame", "GoogleSocial", "showMoregame", false),
        new VoidOp("showLeaderboard", "GoogleLeaderboard", "showLeaderboard", true),
        new VoidOp("cameraOpen", "GoogleSocial", "cameraOpen", true),
        new VoidOp("galleryOpen", "GoogleSocial", "galleryOpen", true),
        new VoidOp("rateGame", "GoogleSocial", "rateGame", true),
    };

    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        String mode = args.length > 0 ? args[0] : "recording";
        switch (mode) {
            case "recording" -> recording();
            case "missing" -> missing();
            case "reference" -> reference();
            default -> throw new IllegalArgumentException("unknown mode " + mode);
        }
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.out.println(failures.size() + " check(s) failed in mode " + mode);
            System.exit(1);
        }
        System.out.println("all checks passed in mode " + mode);
    }

    // ---- checks --------------------------------------------------------------------------

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) {
            failures.add(what + "\n     expected: " + expected + "\n     actual:   " + actual);
        }
    }

    private static void expectLog(String what, String... lines) {
        expect(what + ": log", List.of(lines), Arrays.asList(Bridge.takeLog()));
    }

    private static void expectCalls(String what, String... calls) {
        expect(what + ": host calls", List.of(calls), Recorder.take());
    }

    private static String line(String method, String step) {
        return "game: Android : " + method + "() " + step;
    }

    private static String[] startEnd(String method, boolean endLine) {
        return endLine ? new String[] {line(method, "start"), line(method, "end")}
                       : new String[] {line(method, "start")};
    }

    private static byte[] utf8(String s) { return s.getBytes(StandardCharsets.UTF_8); }

    private static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) out[i] = (byte) values[i];
        return out;
    }

    private static byte[] concat(byte[]... parts) {
        int n = 0;
        for (byte[] p : parts) n += p.length;
        byte[] out = new byte[n];
        int at = 0;
        for (byte[] p : parts) {
            System.arraycopy(p, 0, out, at, p.length);
            at += p.length;
        }
        return out;
    }

    // ---- recording host ------------------------------------------------------------------

    private static void recording() {
        Bridge.takeLog();
        for (VoidOp op : VOID_OPS) {
            Bridge.call(op.operation());
            expectCalls(op.operation(), op.hostCall());
            expectLog(op.operation(), startEnd(op.method(), op.endLine()));
        }

        long[] scores = {-1L, 0L, 42L, 9_000_000_000L, -9_000_000_000L, Long.MIN_VALUE, Long.MAX_VALUE};
        for (long score : scores) {
            Bridge.sendScore(score);
            expectCalls("sendScore " + score, "GoogleLeaderboard.sendScore(" + score + ")");
            expectLog("sendScore " + score, startEnd("sendScore", true));
        }
        long[][] boardScores = {{7, -5}, {-1, -1}, {Integer.MIN_VALUE, Long.MAX_VALUE},
                                {Integer.MAX_VALUE, Long.MIN_VALUE}, {3, 1L << 40}};
        for (long[] bs : boardScores) {
            Bridge.sendScores((int) bs[0], bs[1]);
            String call = "GoogleLeaderboard.sendScores(" + bs[0] + ", " + bs[1] + ")";
            expectCalls("sendScores", call);
            expectLog(call, startEnd("sendScores", true));
        }

        Object[][] urls = {
            {utf8("https://example.org/more-games?id=1"), "https://example.org/more-games?id=1"},
            {utf8("https://example.org/caf\u00e9"), "https://example.org/caf\u00e9"},
            {utf8("https://example.org/\uD83E\uDD8A/\u20ac"), "https://example.org/\uD83E\uDD8A/\u20ac"},
            {utf8(""), ""},
            {concat(utf8("a"), bytes(0xff), utf8("b")), "a\uFFFDb"},
            {concat(utf8("x"), bytes(0xc0, 0xaf), utf8("y")), "x\uFFFD\uFFFDy"},
            {concat(utf8("s"), bytes(0xed, 0xa0, 0x80)), "s\uFFFD\uFFFD\uFFFD"},
            {concat(utf8("t"), bytes(0xf0, 0x9f, 0xa6)), "t\uFFFD"},
            {bytes(0xf4, 0x90, 0x80, 0x80), "\uFFFD\uFFFD\uFFFD\uFFFD"},
        };
        for (Object[] u : urls) {
            Bridge.openUrl((byte[]) u[0]);
            expectCalls("openUrl " + u[1], "WebOp.openPage(" + u[1] + ")");
            expectLog("openUrl " + u[1], OPEN_PAGE);
        }
        Bridge.openUrl(null);
        expectCalls("openUrl null");
        expectLog("openUrl null", OPEN_PAGE);

        String[] texts = {"file:///pictures/L\u00e9o \uD83E\uDD8A.png", "", "plain"};
        for (String text : texts) {
            Recorder.returnText = text;
            expect("returnMeth result", text, Bridge.returnMeth());
            expectCalls("returnMeth", "GoogleSocial.returnMeth()");
            expectLog("returnMeth " + text, line("returnMeth", "start"), RETURNED + text);
        }
        Recorder.returnText = null;
        expect("returnMeth null result", "", Bridge.returnMeth());
        expectLog("returnMeth null", line("returnMeth", "start"), RETURNED);
        Recorder.take();

        for (boolean answer : new boolean[] {true, false}) {
            Recorder.saveResult = answer;
            expect("SaveImageAndroid result", answer, Bridge.saveImage());
            expectCalls("SaveImageAndroid", "GoogleSocial.SaveImageAndroid()");
            expectLog("SaveImageAndroid " + answer, line("SaveImageAndroid", "start"));
        }

        hostThatThrows();
        nativeThread();
        pacing(true);
    }

    private static void hostThatThrows() {
        Recorder.throwNext("GoogleSocial.showAd");
        Bridge.call("showInterstitial");
        expectCalls("throwing showAd", "GoogleSocial.showAd()");
        expectLog("throwing showAd", line("showAd", "start"),
                  EXCEPTION + "java.lang.IllegalStateException: host failed in GoogleSocial.showAd()",
                  line("showAd", "end"));
        Bridge.call("showInterstitial");
        expectCalls("showAd after a throw", "GoogleSocial.showAd()");
        expectLog("showAd after a throw", startEnd("showAd", true));

        Recorder.returnText = "kept";
        Recorder.throwNext("GoogleSocial.returnMeth");
        expect("throwing returnMeth result", "", Bridge.returnMeth());
        expectLog("throwing returnMeth", line("returnMeth", "start"),
                  EXCEPTION + "java.lang.IllegalStateException: host failed in GoogleSocial.returnMeth()");
        expect("returnMeth after a throw", "kept", Bridge.returnMeth());
        Bridge.takeLog();

        Recorder.saveResult = true;
        Recorder.throwNext("GoogleSocial.SaveImageAndroid");
        expect("throwing SaveImageAndroid result", false, Bridge.saveImage());
        expectLog("throwing SaveImageAndroid", line("SaveImageAndroid", "start"),
                  EXCEPTION + "java.lang.IllegalStateException: host failed in GoogleSocial.SaveImageAndroid()");
        expect("SaveImageAndroid after a throw", true, Bridge.saveImage());
        Bridge.takeLog();

        Recorder.throwNext("WebOp.openPage");
        Bridge.openUrl(utf8("https://example.org/"));
        expectLog("throwing openPage", OPEN_PAGE,
                  EXCEPTION + "java.lang.IllegalStateException: host failed in WebOp.openPage(https://example.org/)");

        Recorder.throwNext("GoogleLeaderboard.sendScores");
        Bridge.sendScores(1, 2);
        expectLog("throwing sendScores", line("sendScores", "start"),
                  EXCEPTION + "java.lang.IllegalStateException: host failed in GoogleLeaderboard.sendScores(1, 2)",
                  line("sendScores", "end"));
        Recorder.take();
    }

    private static void nativeThread() {
        for (int round = 1; round <= 2; round++) {
            Bridge.callOnNativeThread("showBanner");
            expectCalls("showBanner from a native thread, round " + round, "GoogleSocial.showBanner()");
            if (Recorder.lastThread().equals(Thread.currentThread().getName())) {
                failures.add("the native thread's call ran on the driver's thread");
            }
            expectLog("showBanner from a native thread", startEnd("showBanner", true));
        }
    }

    /** Twenty scene entries: requests at the 2nd, 9th and 16th. */
    private static void pacing(boolean hostPresent) {
        int[] counters = {1, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4};
        Bridge.resetPacing();
        Bridge.takeLog();
        Recorder.take();
        for (int entry = 1; entry <= 20; entry++) {
            Bridge.runPacing();
            boolean requested = entry == 2 || entry == 9 || entry == 16;
            String what = "pacing entry " + entry;
            expect(what + ": counter", counters[entry - 1], Bridge.pacingCounter());
            expect(what + ": flag", entry >= 2, Bridge.pacingFlag());
            if (hostPresent) {
                expect(what + ": host calls",
                       requested ? List.of("GoogleSocial.showAd()") : List.of(), Recorder.take());
                expect(what + ": log", requested ? List.of(startEnd("showAd", true)) : List.of(),
                       Arrays.asList(Bridge.takeLog()));
            } else {
                expect(what + ": log",
                       requested ? List.of(line("showAd", "failed find class")) : List.of(),
                       Arrays.asList(Bridge.takeLog()));
            }
        }
    }

    // ---- no host classes -----------------------------------------------------------------

    private static void missing() {
        expectNoHostClasses();
        Bridge.takeLog();
        for (VoidOp op : VOID_OPS) {
            Bridge.call(op.operation());
            expectLog(op.operation(), line(op.method(), "failed find class"));
        }
        Bridge.sendScore(-1);
        expectLog("sendScore", line("sendScore", "failed find class"));
        Bridge.sendScores(1, -1);
        expectLog("sendScores", line("sendScores", "failed find class"));
        Bridge.openUrl(utf8("https://example.org/\uD83E\uDD8A"));
        expectLog("openUrl", OPEN_PAGE);
        Bridge.openUrl(bytes(0xff, 0xfe));
        expectLog("openUrl invalid", OPEN_PAGE);
        expect("returnMeth result", "", Bridge.returnMeth());
        expectLog("returnMeth", line("returnMeth", "failed find class"));
        expect("SaveImageAndroid result", false, Bridge.saveImage());
        expectLog("SaveImageAndroid", line("SaveImageAndroid", "failed find class"));
        Bridge.callOnNativeThread("showMoregame");
        expectLog("showMoregame from a native thread", line("showMoregame", "failed find class"));
        pacing(false);
    }

    private static void expectNoHostClasses() {
        for (String name : new String[] {"com.social.Google.GoogleSocial",
                                         "com.social.Google.GoogleLeaderboard", "com.social.Web.WebOp"}) {
            try {
                Class.forName(name);
                failures.add(name + " is on the class path of the missing-host run");
            } catch (ClassNotFoundException expected) {
                // the point of this run
            }
        }
    }

    // ---- reference host ------------------------------------------------------------------

    private static void reference() throws Exception {
        Bridge.takeLog();
        for (VoidOp op : VOID_OPS) {
            Bridge.call(op.operation());
            expectLog(op.operation(), startEnd(op.method(), op.endLine()));
        }
        Bridge.sendScore(-1);
        expectLog("sendScore", startEnd("sendScore", true));
        Bridge.sendScores(2, 9_000_000_000L);
        expectLog("sendScores", startEnd("sendScores", true));
        Bridge.openUrl(utf8("https://example.org/caf\u00e9"));
        Bridge.openUrl(utf8("javascript:alert(1)"));
        expectLog("openUrl", OPEN_PAGE, OPEN_PAGE);
        expect("returnMeth result", "", Bridge.returnMeth());
        expectLog("returnMeth", line("returnMeth", "start"), RETURNED);
        expect("SaveImageAndroid result", false, Bridge.saveImage());
        expectLog("SaveImageAndroid", line("SaveImageAndroid", "start"));

        @SuppressWarnings("unchecked")
        List<String> requests = (List<String>) Class.forName("com.social.Google.HostRequests")
                .getMethod("all").invoke(null);
        expect("reference host requests", List.of(
                "showAd", "showDialog", "showInterstitialVideo", "resetLevel", "showBanner",
                "hideBanner", "showMoregame", "showLeaderboard {}", "cameraOpen", "galleryOpen",
                "rateGame", "sendScores 0 -1", "sendScores 2 9000000000",
                "openPage https://example.org/caf\u00e9", "openPage refused: javascript:alert(1)",
                "returnMeth", "SaveImageAndroid"), requests);
    }
}
