package com.tracegame.test;

import com.tracegame.GameHost;
import com.tracegame.GameLib;
import com.tracegame.PictureSink;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;

/**
 * The parents' report on Android: A traced to three stars, then through the gate (read off the
 * screen) into the corner, where "Save a report" hands the app's PictureSink the PNG on the GL
 * thread. A sink that throws keeps nothing and the game goes on; an activity without a sink
 * gets the picture next to progress.db, and the process then exits cleanly. On the way the app is
 * told, on its UI thread, whether back would end the game: only on the home screen.
 *
 *   JAR SOURCE_DIR
 */
public final class PictureSinkTest {
    private static final int WIDTH = 1024, HEIGHT = 768; // the design frame, one point a pixel
    private static final String GL_THREAD = "GLThread pictures";
    private static final String UI_THREAD = "main looper";
    private static final float[] PARENTS_BUTTON = {984, 728};
    private static final float[] REPORT_BUTTON = {883, 25};
    // The report: the capitals' section on top (570 high: six cells of 165 a row from (10, 393)
    // down, the stars at (66 + 26k, 64) of a cell), then every other family's, 12 apart; how
    // they stack is the render tests' (tests/render/progress_report_test.cpp), this test checks
    // that the host gets the whole picture.
    // The report's first page (A4 at 1240 x 1754): the name, the period and the totals on top, then
    // the capitals' section, centred, 406 from the top: seven cells a row on a pitch of 165 x 97
    // under its 80 of titles, each cell's stars 26 apart from (66, 64) of its lower left.
    private static final int REPORT_W = 1240, REPORT_H = 1754, SECTION_TOP = 20 + 250 + 120 + 16;
    private static final double SECTION_LEFT = (1240 - (1000 + 165)) / 2.0;
    private static final List<String> failures = new ArrayList<>();

    private record Kept(String name, byte[] png, String thread) {}

    // What onBackEndsGame told, in order, each with the thread it ran on.
    private static final List<String> backTold = java.util.Collections.synchronizedList(new ArrayList<>());
    private static final ExecutorService ui = Executors.newSingleThreadExecutor(r -> {
        Thread thread = new Thread(r, UI_THREAD);
        thread.setDaemon(true);
        return thread;
    });

    private static final ExecutorService gl = Executors.newSingleThreadExecutor(r -> {
        Thread thread = new Thread(r, GL_THREAD);
        thread.setDaemon(true);
        return thread;
    });

    public static void main(String[] args) throws Exception {
        String jar = args[0];
        Path sourceDir = Path.of(args[1]);
        Path files = Files.createTempDirectory("tracegame-pictures-");
        try {
            run(jar, sourceDir, files);
        } finally {
            try (var paths = Files.walk(files)) {
                paths.sorted(java.util.Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
            }
        }
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("picture sink passed");
    }

    private static void run(String jar, Path sourceDir, Path files) throws Exception {
        List<Kept> kept = java.util.Collections.synchronizedList(new ArrayList<>());
        PictureSink sink = (name, png) -> kept.add(new Kept(name, png, Thread.currentThread().getName()));
        JarAssetReader reader = new JarAssetReader(jar);
        GameLib.load();
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile()).audio(new RecordingSink())
                                .pictures(sink).onBackEndsGame(ui, PictureSinkTest::toldBack).build());
        long[] surface = {0};
        onGl(() -> {
            surface[0] = GlSurface.create(WIDTH, HEIGHT);
            GameLib.nativeInit(WIDTH, HEIGHT);
        });
        if (surface[0] == 0) {
            failures.add("no GL context on this machine");
            return;
        }
        // Told at the nativeInit after the install: nothing takes back before the home screen's first frame.
        expectBack("the launch, before its first frame", false);

        frames(1.2);
        expectBack("the home screen", true);
        tap(512, 534); // capital letters
        frames(2.2);
        expectBack("the level screen", false);
        tap(135, 572); // A
        frames(2.0);
        expectBack("A's board", false);
        trace(HostKitTest.readStrokes(sourceDir, "capital", 1));
        frames(0.6); // rated at the lift; the popup is on its way
        back(); // the level screen
        frames(1.0);
        expectBack("the level screen again", false);
        back(); // home
        frames(1.0);
        expectBack("home after a back from the level screen", true);

        tap(PARENTS_BUTTON[0], PARENTS_BUTTON[1]);
        frames(1.2);
        expectBack("the parents' gate", false);
        if (!passGate(new GateReader(reader.read("fonts/LiberationSans-Bold.ttf")))) return;
        frames(1.4);
        expectBack("the parents' corner", false);
        expect("told only when it changed, on the app's executor",
               List.of("false", "true", "false", "true", "false").stream().map(v -> v + " on " + UI_THREAD).toList(),
               List.copyOf(backTold));

        tap(REPORT_BUTTON[0], REPORT_BUTTON[1]);
        frames(0.3);
        expect("one picture handed to the sink", 1, kept.size());
        if (kept.size() == 1) {
            Kept k = kept.get(0);
            expect("on the GL thread", GL_THREAD, k.thread());
            expect("a report's name", true, k.name().matches("progress-report-\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.png"));
            checkReport("the sink's picture", k.png());
        }
        expect("nothing written to the files directory while the app has a sink", List.of(), reports(files));

        // A sink that fails: nothing kept, the game plays on. The new activity's back callback is
        // told where the game is, though nothing changed.
        backTold.clear();
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile()).audio(new RecordingSink())
                                .pictures((name, png) -> { throw new IllegalStateException("no room to share " + name); })
                                .onBackEndsGame(ui, PictureSinkTest::toldBack).build());
        onGl(() -> GameLib.nativeInit(WIDTH, HEIGHT));
        expectBack("a new activity is told at its nativeInit", false);
        expect("told once", 1, backTold.size());
        frames(0.3);
        tap(REPORT_BUTTON[0], REPORT_BUTTON[1]);
        frames(0.3);
        expect("a throwing sink leaves no file", List.of(), reports(files));

        // An activity without a sink: the picture lands next to progress.db.
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile()).audio(new RecordingSink()).build());
        onGl(() -> GameLib.nativeInit(WIDTH, HEIGHT));
        frames(0.3);
        // Saved in the tap itself; the app goes at once, with no frame after it: what the report
        // made is still waiting to be let go when the process exits (main returns, exit status 0).
        tap(REPORT_BUTTON[0], REPORT_BUTTON[1]);
        List<Path> written = reports(files);
        expect("one report next to progress.db", 1, written.size());
        if (written.size() == 1) checkReport("the file's picture", Files.readAllBytes(written.get(0)));
        expect("the first sink was not called again", 1, kept.size());

        GameLib.uninstall();
        onGl(() -> GlSurface.destroy(surface[0]));
    }

    private static void toldBack(boolean endsGame) { backTold.add(endsGame + " on " + Thread.currentThread().getName()); }

    /** The value told last, once the app's executor has run what was handed to it. */
    private static void expectBack(String where, boolean endsGame) throws Exception {
        ui.submit(() -> {}).get(30, TimeUnit.SECONDS);
        String last = backTold.isEmpty() ? "nothing told" : backTold.get(backTold.size() - 1);
        expect("back ends the game on " + where, endsGame + " on " + UI_THREAD, last);
    }

    /** Reads the instruction and the buttons, then touches the digits it names. */
    private static boolean passGate(GateReader gate) throws Exception {
        float[][] slots = new float[10][];
        for (int slot = 0; slot < 10; slot++) slots[slot] = new float[] {212 + 150 * (slot % 5), 400 - 170 * (slot / 5)};
        // A slow machine may still be fading the gate in: read again a little later.
        String problem = "not read";
        for (int attempt = 0; attempt < 3 && problem != null; attempt++) {
            if (attempt > 0) frames(0.5);
            int[][] screen = new int[1][];
            onGl(() -> screen[0] = GlSurface.pixels(0, 0, WIDTH, HEIGHT));
            problem = gate.read(new GateReader.Screen(screen[0], WIDTH, HEIGHT), slots);
        }
        if (problem != null) {
            failures.add("the gate could not be read: " + problem);
            return false;
        }
        System.out.println("the gate read: " + java.util.Arrays.toString(gate.answer) + " over "
                           + java.util.Arrays.toString(gate.digitInSlot));
        for (int digit : gate.answer) {
            float[] at = slots[gate.slotOf(digit)];
            tap(at[0], at[1]);
            frames(0.2);
        }
        return true;
    }

    private static void checkReport(String what, byte[] png) throws Exception {
        BufferedImage image = ImageIO.read(new ByteArrayInputStream(png));
        if (image == null) {
            failures.add(what + ": not a PNG");
            return;
        }
        expect(what + ": the page's width", REPORT_W, image.getWidth());
        expect(what + ": the page's height", REPORT_H, image.getHeight());
        for (int star = 0; star < 3; star++) {
            expect(what + ": A's star " + star + " is filled", true, golden(image, cellStar(0, star)));
            expect(what + ": B's star " + star + " is empty", false, golden(image, cellStar(1, star)));
        }
        // A blank part of the page is white, as the picture stands on its own.
        expect(what + ": the page's ground", 0xffffff, image.getRGB(15, REPORT_H / 2) & 0xffffff);
    }

    /** The centre of a cell's star in the picture (origin top left). */
    private static int[] cellStar(int glyph, int star) {
        int x = (int) Math.round(SECTION_LEFT + 10 + 165 * (glyph % 7) + 66 + 26 * star);
        int y = SECTION_TOP + 80 + 97 * (glyph / 7 + 1) - 64;
        return new int[] {x, y};
    }

    /** A filled star's gold somewhere near its centre; the empty one is grey and white. */
    private static boolean golden(BufferedImage image, int[] at) {
        for (int dy = -4; dy <= 4; dy++)
            for (int dx = -4; dx <= 4; dx++) {
                int p = image.getRGB(at[0] + dx, at[1] + dy);
                int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                if (r > 200 && g > 150 && b < 90) return true;
            }
        return false;
    }

    private static List<Path> reports(Path files) throws Exception {
        try (var list = Files.list(files)) {
            return list.filter(p -> p.getFileName().toString().startsWith("progress-report-")).toList();
        }
    }

    // ---- the GL thread, as GLSurfaceView runs it ---------------------------------------------

    private static void onGl(Runnable call) throws Exception { gl.submit(call).get(30, TimeUnit.SECONDS); }

    /** Frames at 25 a second until `seconds` of the game's time have passed (at most 0.25 s a frame). */
    private static void frames(double seconds) throws Exception {
        onGl(() -> {
            double game = 0;
            long last = System.nanoTime();
            GameLib.nativeRender();
            while (game < seconds) {
                try {
                    Thread.sleep(40);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return;
                }
                long now = System.nanoTime();
                game += Math.min((now - last) / 1e9, 0.25);
                last = now;
                GameLib.nativeRender();
            }
        });
    }

    private static void tap(float x, float y) throws Exception {
        onGl(() -> {
            GameLib.nativeTouchesBegin(0, x, HEIGHT - y);
            GameLib.nativeTouchesEnd(0, x, HEIGHT - y);
        });
    }

    private static void back() throws Exception { onGl(GameLib::nativeKeyBack); }

    /** The finger along each centre line, held where the paint lands on it. */
    private static void trace(List<float[]> strokes) throws Exception {
        final float dx = 7.5f, dy = 15f; // a finger at p paints at p - (7.5, 15)
        onGl(() -> {
            for (float[] s : strokes) {
                GameLib.nativeTouchesBegin(0, s[0] + dx, HEIGHT - (s[1] + dy));
                for (int i = 2; i + 1 < s.length; i += 2)
                    GameLib.nativeTouchesMove(new int[] {0}, new float[] {s[i] + dx}, new float[] {HEIGHT - (s[i + 1] + dy)});
                GameLib.nativeTouchesEnd(0, s[s.length - 2] + dx, HEIGHT - (s[s.length - 1] + dy));
            }
        });
    }

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) failures.add(what + "\n     expected: " + expected + "\n     actual:   " + actual);
    }
}
