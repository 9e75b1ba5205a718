package com.tracegame.test;

import com.tracegame.GameHost;
import com.tracegame.GameLib;
import java.io.File;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Starts the game through the shipped library's real entries with recording host classes, as
 * an Android activity would, and plays home, level screen and tracing board and back again:
 * the more-games button and the paced interstitial requests reach the host.
 */
public final class GameFlowTest {
    private static final int WIDTH = 1280;
    private static final int HEIGHT = 720;
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        GameLib.load();
        File files = java.nio.file.Files.createTempDirectory("tracegame-flow-").toFile();
        JarAssetReader reader = new JarAssetReader(args[0]);
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files).audio(new RecordingSink())
                                .clock(() -> clockNanos).build());
        GameLib.nativeInit(WIDTH, HEIGHT);
        run(1.0);
        expect("launch", List.of(), Recorder.take());

        tapDesign(140, 685); // more games, home screen entry 1
        run(0.2);
        expect("more games", List.of("GoogleSocial.showMoregame()"), Recorder.take());

        tapDesign(512, 534); // capital letters: the level screen is the 2nd scene entry
        run(2.2);
        expect("level screen entry", List.of("GoogleSocial.showAd()"), Recorder.take());

        tapDesign(135, 572); // the first cell, A, once the grid has scrolled: entry 3
        run(2.0);
        GameLib.nativeKeyBack(); // tracing -> level, entry 4
        run(1.5);
        GameLib.nativeKeyBack(); // level -> home, entry 5
        run(1.5);
        expect("entries 3 to 5", List.of(), Recorder.take());

        GameLib.nativeOnPause();
        GameLib.nativeOnResume();
        GameLib.nativeInit(WIDTH, HEIGHT); // the surface came back: graphics only, no new entry
        run(0.2);

        tapDesign(512, 534); // entry 6
        run(2.2);
        tapDesign(135, 572); // entry 7
        run(2.0);
        GameLib.nativeKeyBack(); // entry 8
        run(1.5);
        expect("entries 6 to 8", List.of(), Recorder.take());
        GameLib.nativeKeyBack(); // entry 9: the next paced request
        run(1.5);
        expect("entry 9", List.of("GoogleSocial.showAd()"), Recorder.take());

        // Short of memory on the home screen: the library lets go of what nothing shows, and
        // the grid's pictures come back through the host's reader when the grid is entered.
        int cellReads = Collections.frequency(reader.asked(), "SelectionBtn.png");
        GameLib.nativeOnLowMemory();
        run(0.2);
        tapDesign(512, 534);
        run(2.2);
        expect("the grid's cell picture read again", cellReads + 1,
                Collections.frequency(reader.asked(), "SelectionBtn.png"));
        tapDesign(135, 572); // the first cell still opens its board
        run(2.0);
        expect("the board after low memory", true, reader.asked().contains("Coman_Board.png"));
        Recorder.take();
        GameLib.nativeKeyBack(); // entry 12
        run(1.5);
        GameLib.nativeKeyBack(); // entry 13, home
        run(1.5);
        expect("entries 12 and 13", List.of(), Recorder.take());
        gateRounds(13);

        for (File f : files.listFiles()) f.delete();
        files.delete();
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("game flow through the library entries passed");
    }

    /**
     * Home, the grown-ups' gate and back, 20 times: the gate neither asks for an ad nor counts,
     * so only the home screen's entries are paced, as if the visits had not happened.
     */
    private static void gateRounds(int entriesSoFar) {
        int counter = 0; // since the request at entry 9 (entries 10 to 13 made it 4)
        for (int e = 10; e <= entriesSoFar; e++) counter++;
        for (int round = 1; round <= 20; round++) {
            tapDesign(984, 728); // the parents' button: the gate
            run(1.6);
            expect("round " + round + ": the gate asks for no ad", List.of(), Recorder.take());
            GameLib.nativeKeyBack(); // the gate -> home, a paced entry
            run(1.6);
            boolean paced = ++counter > 6;
            if (paced) counter = 0;
            expect("round " + round + ": home's pacing", paced ? List.of("GoogleSocial.showAd()") : List.of(), Recorder.take());
        }
    }

    /** A tap at a point of the 1024 x 768 design frame, in view pixels as a host sends it. */
    private static void tapDesign(float x, float y) {
        float vx = x * WIDTH / 1024f;
        float vy = (768f - y) * HEIGHT / 768f;
        GameLib.nativeTouchesBegin(0, vx, vy);
        GameLib.nativeTouchesEnd(0, vx, vy);
    }

    /** The game's time, stepped by the frames: the flow takes no wall-clock waiting. */
    private static volatile long clockNanos;

    /** Frames at 60 a second for `seconds` of the game's time, as the host's render loop would draw them. */
    private static void run(double seconds) {
        for (long frame = 0, n = Math.round(seconds * 60); frame < n; frame++) {
            clockNanos += 16_666_667L;
            GameLib.nativeRender();
        }
    }

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) {
            failures.add(what + ": expected " + expected + ", actual " + actual);
        }
    }
}
