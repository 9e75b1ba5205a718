package com.tracegame.test;

import com.tracegame.GameHost;
import com.tracegame.GameLib;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The library behind a view that draws only when asked (GLSurfaceView's RENDERMODE_WHEN_DIRTY),
 * on a clock the test steps: every queued call asks for a frame, and nativeRender's answer asks
 * for the next one, at once or after a delay. The home screen asks for each step of its pulse; a still
 * board only for the frame-rate readout's figure twice a second until its idle hint is due,
 * and then for one at that time; a touch for frames while the finger is down.
 *
 *   JAR                      the checks (make test)
 *   JAR minute GUIDE         frames drawn in a minute on a still board (GUIDE on or off),
 *                            on demand and continuously, for docs/figures.md
 */
public final class FrameRequestTest {
    private static final int WIDTH = 1024;
    private static final int HEIGHT = 768;
    private static final long SECOND = 1_000_000_000L;
    private static final List<String> failures = new ArrayList<>();

    /** The view and its GL thread, on a clock of its own. */
    private static final class DirtyView {
        static final long NONE = Long.MAX_VALUE;
        final long interval = GameLib.frameIntervalNanos();
        long now = 1_000 * SECOND;  // any origin
        long due = NONE;            // when the next frame is asked for
        long lastDrawn = -SECOND;
        final List<Long> answers = new ArrayList<>();
        final List<Long> drawnAt = new ArrayList<>();
        int clockReads;
        boolean clockFails;

        /** The clock handed to the library. */
        long read() {
            clockReads++;
            if (clockFails) throw new IllegalStateException("clock gone");
            return now;
        }

        /** What the listing's requestRender leads to: a frame, paced at the game's interval. */
        void requestRender() { due = Math.min(due, Math.max(now, lastDrawn + interval)); }

        /** A call the activity queues with queueEvent, then asks for a frame. */
        void queue(Runnable call) {
            call.run();
            requestRender();
        }

        /** Runs the frames asked for until `seconds` from now; how many were drawn. */
        int run(double seconds) {
            long until = now + Math.round(seconds * SECOND);
            int drawn = 0;
            while (due <= until) {
                now = due;
                due = NONE;
                lastDrawn = now;
                long answer = GameLib.nativeRender();
                answers.add(answer);
                drawnAt.add(now);
                drawn++;
                if (answer == 0) due = now + interval;
                else if (answer > 0) due = now + Math.max(answer, interval);
            }
            now = until;
            return drawn;
        }

        /** Draws continuously, as a view without the answer does; how many frames. */
        int runContinuously(double seconds) {
            long until = now + Math.round(seconds * SECOND);
            int drawn = 0;
            for (; now + interval <= until; drawn++) {
                now += interval;
                GameLib.nativeRender();
            }
            now = until;
            return drawn;
        }

        void tapDesign(float x, float y) {
            float vx = x * WIDTH / 1024f, vy = (768f - y) * HEIGHT / 768f;
            queue(() -> GameLib.nativeTouchesBegin(0, vx, vy));
            queue(() -> GameLib.nativeTouchesEnd(0, vx, vy));
        }
    }

    public static void main(String[] args) throws Exception {
        boolean minute = args.length > 1 && args[1].equals("minute");
        boolean guide = !minute || args[2].equals("on");
        Path files = Files.createTempDirectory("tracegame-frames-");
        DirtyView view = new DirtyView();
        RecordingSink sink = new RecordingSink();
        GameLib.load();
        GameLib.install(GameHost.builder().frameRequester(view::requestRender).assets(new JarAssetReader(args[0])).filesDir(files.toFile()).audio(sink)
                                .strokeGuide(guide).clock(view::read).build());
        long surface = GlSurface.create(WIDTH, HEIGHT);
        expect("a GL context", true, surface != 0);
        // onSurfaceChanged, then the frame GLSurfaceView draws after it.
        GameLib.nativeInit(WIDTH, HEIGHT);
        view.requestRender();

        int home = view.run(2.0);
        expect("the home screen asks for each step of its pulse, 30 a second: " + home + " in 2 s", true,
               home >= 59 && home <= 63);
        // An answer is rounded up to the next nanosecond.
        expect("none later than the next step", true, view.answers.stream().allMatch(a -> a >= 0 && a <= SECOND / 30 + 1));

        view.tapDesign(512, 534); // capital letters
        view.run(2.5);
        view.tapDesign(135, 572); // A
        view.run(2.5);
        expect("the board", true, sink.takePlayed().contains("effect Alpha_vocal_1.mp3"));

        if (minute) {
            still(view);
            int onDemand = view.run(60);
            int continuous = view.runContinuously(60);
            System.out.println("frames in a minute on a still board, stroke guide " + args[2] + ": " + onDemand
                               + " on demand, " + continuous + " continuously");
        } else {
            board(view);
            clockFails(view);
        }
        GlSurface.destroy(surface);
        try (var listing = Files.list(files)) {
            for (Path p : listing.toList()) Files.delete(p);
        }
        Files.delete(files);
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("frame requests passed");
    }

    /** A tap beside the board: the guide stops, and the board is still from the lift on. */
    private static void still(DirtyView view) {
        view.tapDesign(990, 300);
        view.answers.clear();
        view.run(0.1);
    }

    private static void board(DirtyView view) {
        // A finger resting beside the board: frames while it is down.
        float x = 990, y = 768 - 300;
        view.queue(() -> GameLib.nativeTouchesBegin(0, x, y));
        int held = view.run(1.0);
        expect("a finger down asks for every frame: " + held + " in 1 s", true, held >= 59);
        long lift = view.now;
        view.queue(() -> GameLib.nativeTouchesEnd(0, x, y));
        view.answers.clear();
        view.drawnAt.clear();
        int afterLift = view.run(4.9);
        // The readout's figure twice a second (the launch keeps it on), nothing else.
        expect("after the lift a frame, then the readout's: " + afterLift + " in 4.9 s", true, afterLift >= 10 && afterLift <= 11);
        expect("never at once: " + view.answers, true, view.answers.stream().allMatch(a -> a > 0 && a <= SECOND / 2));
        view.answers.clear();
        view.drawnAt.clear();
        int atHint = view.run(0.3);
        long first = view.drawnAt.isEmpty() ? 0 : view.drawnAt.get(0) - lift;
        expect("the first frame after 4.9 s is the hint's, 5 s after the lift: " + first + " ns", true,
               Math.abs(first - 5 * SECOND) < 1_000_000);
        expect("then the star's, 60 a second: " + atHint + " by 5.2 s", true, atHint >= 12 && atHint <= 14);
        expect("the star moves: every frame asked at once", true, view.answers.stream().allMatch(a -> a == 0));

        // A tap asks for a frame however long the board slept, and the frames go on after it.
        still(view);
        view.run(2.0);
        view.answers.clear();
        view.tapDesign(990, 300);
        expect("a tap asks for a frame", 1, view.run(0.001));
        expect("the frame after it waits for the readout: " + view.answers, true, view.answers.get(0) > 0 && view.answers.get(0) <= SECOND / 2);
    }

    /** A clock that throws is read no more: the library's own takes over, and the game goes on. */
    private static void clockFails(DirtyView view) {
        view.clockFails = true;
        view.clockReads = 0;
        long answer = GameLib.nativeRender();
        long again = GameLib.nativeRender();
        expect("the clock was read once, then not again", 1, view.clockReads);
        expect("frames go on: " + answer + ", " + again, true, answer >= 0 && again >= 0);
    }

    private static void expect(String what, Object want, Object got) {
        if (!want.equals(got)) failures.add(what + ": expected " + want + ", got " + got);
    }
}
