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
        GameLib.install(GameHost.builder().assets(reader).filesDir(files).audio(new RecordingSink()).build());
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

        for (File f : files.listFiles()) f.delete();
        files.delete();
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("game flow through the library entries passed");
    }

    /** A tap at a point of the 1024 x 768 design frame, in view pixels as a host sends it. */
    private static void tapDesign(float x, float y) {
        float vx = x * WIDTH / 1024f;
        float vy = (768f - y) * HEIGHT / 768f;
        GameLib.nativeTouchesBegin(0, vx, vy);
        GameLib.nativeTouchesEnd(0, vx, vy);
    }

    /** Frames for about `seconds` of real time, as the host's render loop would draw them. */
    private static void run(double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            GameLib.nativeRender();
            Thread.sleep(10);
        }
    }

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) {
            failures.add(what + ": expected " + expected + ", actual " + actual);
        }
    }
}
