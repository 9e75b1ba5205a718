package com.tracegame.test;

import com.tracegame.GameHost;
import com.tracegame.GameLib;
import java.io.IOException;
import java.lang.ref.WeakReference;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The library through an app's whole life, each activity with a GL thread and a GL context of
 * its own as GLSurfaceView gives them: cancelled touches, a resized surface, a storm of calls from the wrong
 * threads, the game played to its end and launched again in the same process, and teardown.
 * The parent run starts the child in a checked JVM and reads the log lines it wrote.
 *
 *   parent JAR SOURCE_DIR [STORM_SECONDS RELAUNCHES]
 *   child JAR SOURCE_DIR STORM_SECONDS RELAUNCHES
 */
public final class LifecycleTest {
    private static final int WIDTH = 1280;
    private static final int HEIGHT = 720;
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        if (args[0].equals("parent")) {
            parent(args);
        } else {
            child(args[1], Path.of(args[2]), Double.parseDouble(args[3]), Integer.parseInt(args[4]));
        }
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("lifecycle " + args[0] + " passed");
    }

    private static void parent(String[] args) throws Exception {
        String storm = args.length > 3 ? args[3] : "2";
        String relaunches = args.length > 4 ? args[4] : "2";
        ChildJvm run = ChildJvm.run(LifecycleTest.class, "child", args[1], args[2], storm, relaunches);
        expect("child exit status", 0, run.status);
        expect("a render from another thread is refused and logged", true,
               run.lines.stream().anyMatch(l -> l.matches("engine: GameLib\\.nativeRender refused on thread \"third\": the GL thread is \"GLThread \\d+\"")));
        expect("calls from the UI thread are queued and logged", true,
               run.lines.stream().anyMatch(l -> l.startsWith("engine: GameLib.nativeTouchesBegin on thread \"ui\", not the GL thread: queued")));
        expectLine(run.lines, "engine: host: uninstalled; calls are ignored until the next GameLib.install");
        expect("a call after uninstall is ignored with one log line", 1L,
               run.lines.stream().filter(l -> l.equals("engine: GameLib.nativeRender after uninstall: ignored until the next install (and so are its later calls)")).count());
        expect("a resize in the same context loses no paint", List.of(),
               run.lines.stream().filter(l -> l.contains("its paint is lost")).toList());
        expect("a flood merges moves and keeps the other calls", true, run.lines.contains(
               "engine: GameLib: 4096 calls wait for the GL thread's next frame; later moves are merged (the latest per touch), other calls are all kept"));
        expect("nothing queued is dropped", List.of(), run.lines.stream().filter(l -> l.contains("later ones are dropped")).toList());
        expectLine(run.lines, "lifecycle child passed");
    }

    /** One activity: its sink, its GL thread, and whether it was told the game ended. */
    private static final class Activity {
        private static final AtomicInteger threads = new AtomicInteger();
        final RecordingSink sink = new RecordingSink();
        final JarAssetReader reader;
        final String glThreadName = "GLThread " + threads.incrementAndGet();
        // A daemon, as the JVM must end when the test fails on the UI thread.
        final ExecutorService gl = Executors.newSingleThreadExecutor(r -> {
            Thread thread = new Thread(r, glThreadName);
            thread.setDaemon(true);
            return thread;
        });
        int endsTold;
        int width = WIDTH, height = HEIGHT;
        long surface;

        /** onCreate on the calling ("UI") thread, then a GL context and its surface on the GL thread. */
        Activity(String jar, Path files) throws Exception {
            this(jar, files, null);
        }

        /**
         * The same after `old`'s view has gone: its context is destroyed, and the new one made
         * at once after it, with nothing in between that could take the freed memory, so the
         * driver hands the new context the old one's handle.
         */
        Activity(String jar, Path files, Activity old) throws Exception {
            reader = new JarAssetReader(jar);
            GameLib.install(GameHost.builder().assets(reader).filesDir(files.toFile()).audio(sink)
                                    .onGameEnd(this::finish).frameRequester(this::requestRender).build());
            if (old != null) old.onGl(() -> GlSurface.release(old.surface));
            onGl(() -> {
                // Room for the resizes; the launch draws in its lower left.
                if (old != null) surface = GlSurface.replaceReusingHandle(old.surface, 1920, 1280);
                if (surface == 0) surface = GlSurface.create(1920, 1280);
                GameLib.nativeInit(width, height);
            });
            if (old != null) {
                old.gl.shutdown();
                old.gl.awaitTermination(10, TimeUnit.SECONDS);
            }
            expect(glThreadName + " has a GL context", true, surface != 0);
        }

        void finish() { endsTold++; }

        // A view that draws only on request (RENDERMODE_WHEN_DIRTY), while drawOnRequest is set:
        // requestRender starts its frames on the GL thread, which go on as long as the game asks.
        volatile boolean drawOnRequest;
        final AtomicBoolean requested = new AtomicBoolean();
        final AtomicBoolean drawing = new AtomicBoolean();
        final AtomicInteger frameRequests = new AtomicInteger();

        void requestRender() {
            frameRequests.incrementAndGet();
            requested.set(true);
            if (drawOnRequest && drawing.compareAndSet(false, true)) {
                try {
                    gl.submit(this::framesOnRequest);
                } catch (java.util.concurrent.RejectedExecutionException e) {
                    drawing.set(false); // the view has gone
                }
            }
        }

        private void framesOnRequest() {
            long answer;
            do {
                requested.set(false);
                answer = GameLib.nativeRender();
                if (answer >= 0) sleep(Math.max(16, Math.min(answer / 1_000_000, 500)));
            } while (drawOnRequest && (answer >= 0 || requested.get()));
            drawing.set(false);
            if (requested.get() && drawOnRequest) requestRender();
        }

        void onGl(Runnable call) throws Exception { gl.submit(call).get(30, TimeUnit.SECONDS); }

        /**
         * Frames on the GL thread, as GLSurfaceView draws them, until `seconds` of the game's time
         * have passed: the library advances by the real time between frames, at most 0.25 s a
         * frame while anything moves (a still game takes the whole gap), so a slow machine takes
         * longer but the game sees at least that time. At 25 frames a second, to spare the
         * software rasteriser.
         */
        void frames(double seconds) throws Exception {
            onGl(() -> {
                double game = 0;
                long last = System.nanoTime();
                GameLib.nativeRender();
                while (game < seconds) {
                    sleep(40);
                    long now = System.nanoTime();
                    game += Math.min((now - last) / 1e9, 0.25);
                    last = now;
                    GameLib.nativeRender();
                }
            });
        }

        void resize(int w, int h) throws Exception {
            width = w;
            height = h;
            onGl(() -> GameLib.nativeInit(w, h));
        }

        /** Where the frame is shown: the largest centred box of the launch window's shape. */
        float[] box() {
            double boxW = width, boxH = Math.floor((double) width * HEIGHT / WIDTH);
            if ((double) width * HEIGHT > (double) height * WIDTH) {
                boxH = height;
                boxW = Math.min(width, Math.floor((double) height * WIDTH / HEIGHT));
            }
            return new float[] {(float) Math.floor((width - boxW) / 2), (float) Math.floor((height - boxH) / 2), (float) boxW, (float) boxH};
        }

        /** A design point of the 1024 x 768 frame in view pixels. */
        float[] view(float x, float y) {
            float[] b = box();
            return new float[] {b[0] + x * b[2] / 1024f, b[1] + (768f - y) * b[3] / 768f};
        }

        void tap(float x, float y) throws Exception {
            float[] p = view(x, y);
            onGl(() -> {
                GameLib.nativeTouchesBegin(0, p[0], p[1]);
                GameLib.nativeTouchesEnd(0, p[0], p[1]);
            });
        }

        void back() throws Exception { onGl(GameLib::nativeKeyBack); }

        /** onDestroy: the library lets go of this activity, its GL thread ends. */
        void destroy() throws Exception {
            GameLib.uninstall();
            endGlThread();
        }

        /** The view goes: its context and every GL object in it, then its GL thread. */
        void endGlThread() throws Exception {
            onGl(() -> GlSurface.destroy(surface));
            gl.shutdown();
            gl.awaitTermination(10, TimeUnit.SECONDS);
        }

        /** The share of the frame's pixels that are not black. */
        double drawnShare() throws Exception {
            int[][] shot = new int[1][];
            onGl(() -> shot[0] = GlSurface.pixels(0, 0, WIDTH, HEIGHT));
            long drawn = java.util.Arrays.stream(shot[0]).filter(p -> p != 0).count();
            return (double) drawn / shot[0].length;
        }

        void expectOnlyGlThread(String what) { expect(what + ": the sink is called on the GL thread only", Set.of(glThreadName), sink.threads()); }
    }

    private static void child(String jar, Path sourceDir, double stormSeconds, int relaunches) throws Exception {
        Thread.currentThread().setName("ui");
        Path files = Files.createTempDirectory("tracegame-lifecycle-");
        expect("the frame interval before the library is loaded", 16_666_667L, GameLib.frameIntervalNanos());
        GameLib.load();
        Activity first = new Activity(jar, files);
        first.frames(1.0);
        expect("the greeting", true, first.sink.takePlayed().contains("effect StartVocalMain.mp3"));
        int[] sky = {0};
        first.onGl(() -> sky[0] = GlSurface.pixel(WIDTH / 2, HEIGHT - 10));
        expect("the home screen is drawn: 0x" + Integer.toHexString(sky[0]), true, isSky(sky[0]));

        cancelledTouches(first, sourceDir);
        resized(first);
        Activity recreated = recreated(first, jar, files, sourceDir);
        wakesAndFloods(recreated);
        wrongThreads(recreated, stormSeconds);
        // No local of this frame may keep the last activity from the collector.
        teardown(relaunches(recreated, jar, files, relaunches));
        deleteTree(files);
    }

    /** A cancelled touch ends without the lift's effects: no cell opens, no glyph completes. */
    private static void cancelledTouches(Activity a, Path sourceDir) throws Exception {
        a.tap(512, 534); // capital letters
        a.frames(2.2);
        a.sink.take();
        float[] cell = a.view(135, 572); // A's cell
        a.onGl(() -> {
            GameLib.nativeTouchesBegin(0, cell[0], cell[1]);
            GameLib.nativeTouchesCancel(0, cell[0], cell[1]);
        });
        a.frames(1.0);
        expect("a cancel on a cell opens nothing", List.of(), a.sink.takePlayed());
        a.tap(135, 572);
        a.frames(2.0);
        expect("a tap opens it", List.of("effect Other button.mp3", "effect Alpha_vocal_1.mp3"), a.sink.takePlayed());

        // Every checkpoint of A hit, the last stroke taken away by the system: not complete.
        List<float[]> strokes = HostKitTest.readStrokes(sourceDir, "capital", 1);
        a.onGl(() -> {
            for (int k = 0; k < strokes.size(); k++) stroke(a, strokes.get(k), k == strokes.size() - 1);
        });
        a.frames(1.6);
        expect("a cancelled last stroke completes nothing", List.of(), a.sink.takePlayed());
        // The window grows mid-glyph (same context): the paint stays, the board takes touches in its box.
        a.resize(1920, 1080);
        a.frames(0.2);
        a.tap(300, 200); // a lift on the board: the completion test runs
        a.frames(1.6);
        expect("the next lift completes it", true, a.sink.takePlayed().contains("effect App_vocal_1.mp3"));
        a.back(); // the board -> the grid
        a.frames(1.5);
        a.back(); // the grid -> home
        a.frames(1.5);
        a.resize(WIDTH, HEIGHT);
        a.frames(0.2);
        a.sink.take();
    }

    /** The finger along one centre line, held where the paint lands on it; cancelled at its end. */
    private static void stroke(Activity a, float[] s, boolean cancel) {
        final float dx = 7.5f, dy = 15f;
        float[] p = a.view(s[0] + dx, s[1] + dy);
        GameLib.nativeTouchesBegin(0, p[0], p[1]);
        for (int i = 2; i + 1 < s.length; i += 2) {
            p = a.view(s[i] + dx, s[i + 1] + dy);
            GameLib.nativeTouchesMove(new int[] {0}, new float[] {p[0]}, new float[] {p[1]});
        }
        if (cancel) GameLib.nativeTouchesCancel(0, p[0], p[1]);
        else GameLib.nativeTouchesEnd(0, p[0], p[1]);
    }

    /**
     * The launch window's shape at any scale fills the surface; a pixel wider loses no more than
     * that pixel; upright, the launch's layout sits in a centred 16:9 box whose bands are dead.
     */
    private static void resized(Activity a) throws Exception {
        a.resize(1920, 1080);
        a.frames(0.2);
        expect("1920 x 1080 is filled", List.of(0f, 0f, 1920f, 1080f), boxOf(a));
        int[] edges = new int[3];
        a.onGl(() -> {
            edges[0] = GlSurface.pixel(2, 540);
            edges[1] = GlSurface.pixel(1917, 540);
            edges[2] = GlSurface.pixel(960, 1077);
        });
        expect("the frame reaches the left and right edges: 0x" + Integer.toHexString(edges[0]) + ", 0x" + Integer.toHexString(edges[1]),
               true, edges[0] != 0 && edges[1] != 0);
        expect("the top edge shows the sky: 0x" + Integer.toHexString(edges[2]), true, isSky(edges[2]));

        a.resize(1281, 720);
        a.frames(0.2);
        int[] right = {0};
        a.onGl(() -> right[0] = GlSurface.pixel(1277, 360));
        expect("1281 x 720 keeps at least 99 % of the width: 0x" + Integer.toHexString(right[0]), true,
               boxOf(a).get(2) >= 0.99f * 1281 && right[0] != 0);

        a.resize(720, 1280);
        a.frames(0.2);
        expect("upright: a centred 16:9 box", List.of(0f, 437f, 720f, 405f), boxOf(a));
        int[] probe = new int[3];
        a.onGl(() -> {
            probe[0] = GlSurface.pixel(360, 1280 - 100); // the top band (GL rows from the bottom)
            probe[1] = GlSurface.pixel(360, 1280 - 1200); // the bottom band
            probe[2] = GlSurface.pixel(360, 1280 - 445); // the box's top: the sky
        });
        expect("the bands are black", List.of(0, 0), List.of(probe[0], probe[1]));
        expect("the box's top shows the sky: 0x" + Integer.toHexString(probe[2]), true, isSky(probe[2]));
        float[] capital = a.view(512, 534);
        expect("the capital button's new place", List.of(360f, 560f), List.of(capital[0], (float) Math.floor(capital[1])));
        a.onGl(() -> {
            GameLib.nativeTouchesBegin(0, 360, 200); // the top band, above the button
            GameLib.nativeTouchesEnd(0, 360, 200);
            GameLib.nativeTouchesBegin(0, 360, 1100); // the bottom band
            GameLib.nativeTouchesEnd(0, 360, 1100);
        });
        a.frames(1.0);
        expect("a tap in a band does nothing", List.of(), a.sink.takePlayed());
        a.tap(512, 534);
        a.frames(2.2);
        expect("a tap on the capital button opens the grid", List.of("effect Other button.mp3"), a.sink.takePlayed());
        a.back();
        a.frames(1.5);
        a.resize(WIDTH, HEIGHT); // back to the launch's size: the launch's view
        a.frames(0.2);
        a.sink.take();
    }

    private static List<Float> boxOf(Activity a) {
        float[] b = a.box();
        return List.of(b[0], b[1], b[2], b[3]);
    }

    /**
     * A configuration change recreates the activity while the game runs: uninstall, install with
     * a new host, a new GL thread with a new context, nativeInit. Once with the old context still
     * there (a new handle), once with it destroyed first (the driver hands the new context the
     * old one's handle). Each time the game's pictures come back in the new context.
     */
    private static Activity recreated(Activity a, String jar, Path files, Path sourceDir) throws Exception {
        long oldHandle = GlSurface.context(a.surface);
        a.onGl(GameLib::nativeOnPause); // onPause, queued to the GL thread before the view stops it
        GameLib.uninstall();
        Activity b = new Activity(jar, files); // the old view's context is still alive
        a.endGlThread();
        expect("recreated: a new handle", true, GlSurface.context(b.surface) != oldHandle);
        b.onGl(GameLib::nativeOnResume);
        b.frames(1.0);
        expect("recreated: the new sink takes the music over", true, b.sink.take().contains("music LEVEL SCREEN.mp3 loop"));
        double share = b.drawnShare();
        expect("recreated (new handle): the home screen is drawn, " + share, true, share > 0.9);
        int[] sky = {0};
        b.onGl(() -> sky[0] = GlSurface.pixel(WIDTH / 2, HEIGHT - 10));
        expect("recreated (new handle): the sky: 0x" + Integer.toHexString(sky[0]), true, isSky(sky[0]));
        b.tap(512, 534);
        b.frames(2.2);
        expect("recreated (new handle): a tap opens the grid", List.of("effect Other button.mp3"), b.sink.takePlayed());
        b.tap(135, 572);
        b.frames(2.0);
        expect("recreated (new handle): the board", List.of("effect Other button.mp3", "effect Alpha_vocal_1.mp3"), b.sink.takePlayed());
        double board = b.drawnShare();

        // The second way: destroyed first, then created, on the board. Whether the driver hands
        // the freed handle out again depends on what else the process allocates meanwhile: the
        // activity is recreated until it does, each time with the board drawn again. (The
        // sanitizer's allocator holds freed memory back, its quarantine: no handle comes back there.)
        boolean sanitized = String.valueOf(System.getenv("LD_PRELOAD")).contains("asan");
        Activity c = b;
        boolean reused = false;
        for (int round = 1; round <= 8 && !reused; round++) {
            long oldContext = GlSurface.context(c.surface);
            c.onGl(GameLib::nativeOnPause);
            GameLib.uninstall();
            Activity next = new Activity(jar, files, c);
            reused = GlSurface.context(next.surface) == oldContext;
            next.onGl(GameLib::nativeOnResume);
            next.frames(0.5);
            next.sink.take();
            double drawn = next.drawnShare();
            expect("recreated (destroyed first, round " + round + (reused ? ", same handle" : "") + "): the board is drawn as before, "
                   + drawn + " against " + board, true, drawn > 0.9 && Math.abs(drawn - board) < 0.05);
            c = next;
            if (sanitized) break;
        }
        if (!sanitized) expect("recreated: a new context had the old one's handle, in 8 rounds", true, reused);
        final Activity recreated = c;
        List<float[]> strokes = HostKitTest.readStrokes(sourceDir, "capital", 1);
        c.onGl(() -> {
            for (float[] s : strokes) stroke(recreated, s, false);
        });
        c.frames(1.6);
        expect("recreated (same handle): the canvas takes the glyph", true, c.sink.takePlayed().contains("effect App_vocal_1.mp3"));
        c.back(); // the board -> the grid
        c.frames(1.5);
        c.back(); // the grid -> home
        c.frames(1.5);
        c.sink.take();
        return c;
    }

    /**
     * A view that draws only on request: a tap sent from the UI thread without queueEvent wakes
     * it. Then a million moves from the UI thread while the view draws nothing, a back among the
     * first half and a begin and an end among the second: all three arrive, the moves merged.
     */
    private static void wakesAndFloods(Activity a) throws Exception {
        a.frames(0.5);
        a.sink.take();
        a.drawOnRequest = true;
        long tapped = System.nanoTime();
        float[] capital = a.view(512, 534);
        GameLib.nativeTouchesBegin(0, capital[0], capital[1]);
        GameLib.nativeTouchesEnd(0, capital[0], capital[1]);
        boolean heard = false;
        while (!heard && System.nanoTime() - tapped < 2_000_000_000L) {
            sleep(5);
            heard = a.sink.played().contains("effect Other button.mp3");
        }
        double took = (System.nanoTime() - tapped) / 1e9;
        expect("a tap from the UI thread wakes a view that draws on request, within 0.5 s: " + took + " s", true, heard && took < 0.5);
        sleep(2200); // the view draws the grid's way in on request
        a.drawOnRequest = false;
        a.onGl(() -> {}); // its last frame has run
        a.sink.take();
        a.tap(135, 572); // the grid is open: its first cell opens A
        a.frames(2.0);
        expect("the grid opened", List.of("effect Other button.mp3", "effect Alpha_vocal_1.mp3"), a.sink.takePlayed());
        a.back();
        a.frames(1.5);
        a.sink.take();

        // The view draws nothing meanwhile: the calls wait for its next frame.
        int moves = 1_000_000;
        long start = System.nanoTime();
        int[] finger = {1};
        for (int i = 0; i < moves; i++) {
            if (i == moves / 4) GameLib.nativeKeyBack(); // the grid -> home
            float x = 100 + (i % 500), y = 100 + (i % 300);
            GameLib.nativeTouchesMove(finger, new float[] {x}, new float[] {y});
        }
        double seconds = (System.nanoTime() - start) / 1e9;
        System.out.println("a million moves from the UI thread in " + seconds + " s");
        a.frames(1.5);
        expect("the back among the moves arrived: the home screen's greeting", true, a.sink.takePlayed().contains("effect StartVocalMain.mp3"));
        for (int i = 0; i < moves; i++) {
            if (i == moves / 4) GameLib.nativeTouchesBegin(0, capital[0], capital[1]);
            if (i == moves / 2) GameLib.nativeTouchesEnd(0, capital[0], capital[1]);
            GameLib.nativeTouchesMove(finger, new float[] {100 + (i % 500)}, new float[] {100});
        }
        a.frames(2.2);
        expect("the begin and end among the moves arrived: a tap on the capital button", List.of("effect Other button.mp3"), a.sink.takePlayed());
        a.back(); // the grid -> home
        a.frames(1.5);
        a.sink.take();
    }

    /** The UI thread calls directly while the GL thread draws and a third thread renders too. */
    private static void wrongThreads(Activity a, double seconds) throws Exception {
        AtomicBoolean stop = new AtomicBoolean();
        Future<?> drawing = a.gl.submit(() -> {
            while (!stop.get()) {
                GameLib.nativeRender();
                sleep(20);
            }
        });
        Thread third = new Thread(() -> {
            while (!stop.get()) {
                GameLib.nativeRender();
                sleep(50);
            }
        }, "third");
        third.start();
        Random random = new Random(19);
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            float x = random.nextFloat() * WIDTH, y = random.nextFloat() * HEIGHT;
            switch (random.nextInt(40)) {
                case 0 -> GameLib.nativeKeyBack();
                case 1 -> GameLib.nativeOnPause();
                case 2 -> GameLib.nativeOnResume();
                case 3 -> GameLib.nativeOnLowMemory();
                default -> {
                    GameLib.nativeTouchesBegin(1, x, y);
                    GameLib.nativeTouchesMove(new int[] {1}, new float[] {x + 3}, new float[] {y + 3});
                    GameLib.nativeTouchesEnd(1, x + 3, y + 3);
                }
            }
            sleep(1);
        }
        stop.set(true);
        drawing.get(30, TimeUnit.SECONDS);
        third.join();
        a.onGl(GameLib::nativeOnResume);
        a.frames(1.5);
        a.expectOnlyGlThread("after the storm");
    }

    /** To the end by the back key, then a new activity in the same process, again and again. */
    private static Activity relaunches(Activity a, String jar, Path files, int count) throws Exception {
        long secondRss = 0;
        for (int n = 1; n <= count; n++) {
            for (int backs = 0; a.endsTold == 0 && backs < 4; backs++) {
                a.back();
                a.frames(1.3);
            }
            expect("relaunch " + n + ": the host is told the game ended, once", 1, a.endsTold);
            a.frames(0.2);
            expect("relaunch " + n + ": told once", 1, a.endsTold);
            a.expectOnlyGlThread("relaunch " + n + ", old activity");
            a.destroy();
            a.sink.take();

            Activity next = new Activity(jar, files);
            next.frames(1.0);
            List<String> heard = next.sink.take();
            expect("relaunch " + n + ": a new game starts", List.of("musicVolume 1.0", "effectsVolume 1.0",
                   "music LEVEL SCREEN.mp3 loop", "musicVolume 1.0", "effectsVolume 1.0", "effect StartVocalMain.mp3"), heard);
            int[] sky = {0};
            next.onGl(() -> sky[0] = GlSurface.pixel(WIDTH / 2, HEIGHT - 10));
            expect("relaunch " + n + ": the home screen is drawn in the new context", true, isSky(sky[0]));
            next.tap(512, 534);
            next.frames(2.2);
            expect("relaunch " + n + ": the capital button opens the grid", List.of("effect Other button.mp3"), next.sink.takePlayed());
            expect("relaunch " + n + ": the old sink heard nothing after the hand-over", List.of(), a.sink.take());
            next.expectOnlyGlThread("relaunch " + n);
            a = next;
            if (n == 2) secondRss = rssKb();
        }
        if (count >= 20) {
            long rss = rssKb();
            System.out.println("RSS after relaunch 2: " + secondRss + " kB, after relaunch " + count + ": " + rss + " kB");
            expect("RSS after the last relaunch within 10 % of the 2nd", true, rss <= secondRss * 1.1);
        }
        return a;
    }

    /** The home screen's sky at the top of the frame: light blue. */
    private static boolean isSky(int rgb) {
        int r = rgb >> 16 & 0xff, g = rgb >> 8 & 0xff, b = rgb & 0xff;
        return b > 200 && b > r + 40 && g > 120;
    }

    /** uninstall lets go of the activity: a weak reference to it is cleared by the collector. */
    private static void teardown(Activity a) throws Exception {
        a.destroy();
        GameLib.nativeRender(); // ignored, with a log line
        GameLib.nativeRender(); // ignored, silently
        WeakReference<Activity> gone = new WeakReference<>(a);
        a = null;
        for (int i = 0; i < 20 && gone.get() != null; i++) {
            System.gc();
            sleep(50);
        }
        expect("the activity is collected after uninstall", true, gone.get() == null);
    }

    private static long rssKb() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return 0;
    }

    private static void sleep(long ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) failures.add(what + "\n     expected: " + expected + "\n     actual:   " + actual);
    }

    private static void expectLine(List<String> lines, String line) {
        if (!lines.contains(line)) failures.add("no line: " + line);
    }

    private static void deleteTree(Path root) throws IOException {
        try (var paths = Files.walk(root)) {
            paths.sorted(java.util.Comparator.reverseOrder()).map(Path::toFile).forEach(java.io.File::delete);
        }
    }
}
