package com.tracegame.test;

import com.tracegame.GameHost;
import com.tracegame.GameLib;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/**
 * The library inside an app, through the host kit only: assets from a jar of assets/ (as an APK
 * holds them), progress in a files directory, sound through a recording sink. The parent run
 * starts one JVM per app launch on the same files directory, as a phone starts one process per
 * launch, and checks what each left behind.
 *
 *   parent JAR SOURCE_DIR   all of the below, each in its own checked JVM
 *   first DIR JAR SOURCE_DIR, second DIR JAR, faulty DIR JAR, corrupt DIR JAR, plain DIR JAR
 */
public final class HostKitTest {
    private static final int WIDTH = 1280;
    private static final int HEIGHT = 720;
    private static final String STORE = "progress.db";
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        switch (args[0]) {
            case "parent" -> parent(args[1], args[2]);
            case "first" -> first(Path.of(args[1]), args[2], Path.of(args[3]));
            case "second" -> second(Path.of(args[1]), args[2]);
            case "faulty" -> faulty(Path.of(args[1]), args[2]);
            case "corrupt" -> corrupt(Path.of(args[1]), args[2]);
            case "plain" -> plain(Path.of(args[1]), args[2]);
            default -> throw new IllegalArgumentException(args[0]);
        }
        if (!failures.isEmpty()) {
            failures.forEach(f -> System.out.println("FAIL " + f));
            System.exit(1);
        }
        System.out.println("host kit " + args[0] + " passed");
    }

    // ---- the parent: one JVM per launch --------------------------------------------------

    private static void parent(String jar, String sourceDir) throws Exception {
        Path files = Files.createTempDirectory("tracegame-files-");
        try {
            List<String> out = child("first", files.toString(), jar, sourceDir);
            expect("the store file is created in the files directory", true, Files.isRegularFile(files.resolve(STORE)));
            expect("stored after the first launch",
                   List.of("CapitalLetter_Lock_0=1", "CapitalLetter_Lock_1=1", "StarRating_CapitalLetter_0=3"),
                   storeRows(files.resolve(STORE),
                             "StarRating_CapitalLetter_0", "CapitalLetter_Lock_0", "CapitalLetter_Lock_1"));
            expectLine(out, "host kit first passed");

            out = child("second", files.toString(), jar);
            expectLine(out, "host kit second passed");

            out = child("faulty", Files.createTempDirectory(files, "faulty-").toString(), jar);
            expectLine(out, "engine: assets: \"Lock.png\" is not among the host's assets");
            expectLine(out, "engine: texture: cannot load picture \"Lock.png\"");
            expectLine(out, "engine: JNI: Java exception cleared: java.io.FileNotFoundException: damaged package entry Star_1.png");
            expectLine(out, "engine: assets: the host's reader failed on \"Star_1.png\"; skipped");
            expectLine(out, "engine: JNI: Java exception cleared: java.lang.IllegalStateException: sink failed on effect Other button.mp3");
            expectLine(out, "engine: letters: no handwriting model \"joined-up\"; the default (print)");
            expectLine(out, "host kit faulty passed");

            out = child("plain", Files.createTempDirectory(files, "plain-").toString(), jar);
            expectLine(out, "host kit plain passed");

            Path damaged = Files.createTempDirectory(files, "corrupt-");
            byte[] garbage = "this is not a progress store, just bytes left by something else".repeat(80)
                    .getBytes(StandardCharsets.US_ASCII);
            Files.write(damaged.resolve(STORE), garbage);
            out = child("corrupt", damaged.toString(), jar);
            expectLine(out, "host kit corrupt passed");
            expect("the damaged file is moved aside, not deleted", true,
                   Files.exists(damaged.resolve(STORE + ".corrupt-1"))
                   && java.util.Arrays.equals(garbage, Files.readAllBytes(damaged.resolve(STORE + ".corrupt-1"))));
            expect("a fresh store is seeded in its place", List.of("CapitalLetter_Lock_0=1"),
                   storeRows(damaged.resolve(STORE), "CapitalLetter_Lock_0"));
        } finally {
            deleteTree(files);
        }
    }

    /** Runs one launch in a new JVM with checked JNI; its output is echoed for the test log. */
    private static List<String> child(String... args) throws Exception {
        ChildJvm run = ChildJvm.run(HostKitTest.class, args);
        expect(args[0] + " run exit status", 0, run.status);
        return run.lines;
    }

    private static List<String> storeRows(Path store, String... keys) throws Exception {
        String query = "SELECT key || '=' || value FROM kv WHERE key IN ('" + String.join("','", keys) + "') ORDER BY key";
        Process p = new ProcessBuilder("sqlite3", "-readonly", store.toString(), query).redirectErrorStream(true).start();
        List<String> rows = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).lines().toList();
        p.waitFor();
        return rows;
    }

    // ---- the launches ----------------------------------------------------------------------

    /** First launch: play A in the taught order, take "next", then leave by the back key. */
    private static void first(Path files, String jar, Path sourceDir) throws Exception {
        RecordingSink firstSink = new RecordingSink();
        boolean[] firstEnded = {false};
        GameLib.load();
        GameLib.install(host(new JarAssetReader(jar), files, firstSink, () -> firstEnded[0] = true));
        GameLib.nativeInit(WIDTH, HEIGHT);
        expect("the store file exists from the launch", true, Files.isRegularFile(files.resolve(STORE)));
        expect("frame interval", 1.0 / 60, GameLib.frameIntervalSeconds());
        expect("frame interval in ns", 16_666_667L, GameLib.frameIntervalNanos());
        run(1.0);
        expect("launch sounds", List.of("musicVolume 1.0", "effectsVolume 1.0", "music LEVEL SCREEN.mp3 loop",
                                        "musicVolume 1.0", "effectsVolume 1.0", "effect StartVocalMain.mp3"),
               firstSink.take());

        // A new activity takes over (recreated by the system): its sink picks up the music once
        // its surface is there, on the GL thread.
        RecordingSink sink = new RecordingSink();
        boolean[] ended = {false};
        JarAssetReader reader = new JarAssetReader(jar);
        GameLib.install(host(reader, files, sink, () -> ended[0] = true));
        expect("nothing reaches the new sink before its surface", List.of(), sink.take());
        GameLib.nativeInit(WIDTH, HEIGHT);
        expect("the new sink takes over", List.of("musicVolume 1.0", "effectsVolume 1.0", "music LEVEL SCREEN.mp3 loop"),
               sink.take());

        tapDesign(512, 534); // capital letters
        run(2.2);
        tapDesign(135, 572); // A
        run(2.0);
        expect("the board has its stroke guide", true, reader.asked().contains("GuideStar.png"));
        traceTaughtOrder(readStrokes(sourceDir, "capital", 1));
        run(1.6); // the popup opens 0.4 s after the lift; its voice line 0.6 s later
        tapDesign(642, 354); // the popup's next button
        run(2.0);
        expect("sounds of the play", List.of("effect Other button.mp3", "effect Other button.mp3",
                                             "effect Alpha_vocal_1.mp3", "effect App_vocal_1.mp3",
                                             "effect Other button.mp3", "effect Alpha_vocal_2.mp3"),
               sink.takePlayed());

        GameLib.nativeKeyBack(); // B's board -> level screen
        run(1.5);
        GameLib.nativeKeyBack(); // level screen -> home
        run(1.5);
        expect("still running", false, ended[0]);
        GameLib.nativeKeyBack(); // home: the game ends
        expect("the host is told the game ended", true, ended[0]);
        expect("the replaced activity is not", false, firstEnded[0]);
        expect("the first sink heard nothing after the hand-over", List.of(), firstSink.take());
    }

    /** Second launch on the same directory: the grid shows A's stars, B opens, C stays shut. */
    private static void second(Path files, String jar) throws Exception {
        RecordingSink sink = new RecordingSink();
        JarAssetReader reader = new JarAssetReader(jar);
        GameLib.load();
        GameLib.install(host(reader, files, sink, () -> {}));
        GameLib.nativeInit(WIDTH, HEIGHT);
        run(1.0);
        expect("no filled star before the grid", false, reader.asked().contains("StarFill_3.png"));
        tapDesign(512, 534);
        run(2.2);
        expect("the grid shows a rated glyph's stars", true, reader.asked().contains("StarFill_3.png"));
        sink.take();
        tapDesign(635, 572); // C: locked, nothing happens
        run(1.2);
        expect("C is locked", List.of(), sink.takePlayed());
        tapDesign(385, 572); // B: unlocked by the first launch
        run(2.0);
        expect("B opens", List.of("effect Other button.mp3", "effect Alpha_vocal_2.mp3"), sink.takePlayed());
    }

    /**
     * A picture missing from the package, one whose read throws, a sink that throws, letters of a
     * model the library does not have: logged, played on (with the print letters).
     */
    private static void faulty(Path files, String jar) throws Exception {
        RecordingSink sink = new RecordingSink();
        GameLib.load();
        JarAssetReader reader = new JarAssetReader(jar, Set.of("Lock.png"), Set.of("Star_1.png"));
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile()).audio(sink)
                .letters("joined-up").build());
        GameLib.nativeInit(WIDTH, HEIGHT);
        run(1.0);
        sink.take();
        sink.throwNext("effect Other button.mp3");
        tapDesign(512, 534);
        run(2.2);
        tapDesign(135, 572);
        run(2.0);
        expect("the game goes on", List.of("effect Other button.mp3", "effect Other button.mp3", "effect Alpha_vocal_1.mp3"),
               sink.takePlayed());
        expect("the print A's board", true, reader.asked().contains("ph2_alphabet_1.png"));
        GameLib.nativeKeyBack(); // back to the grid, whose locks and stars come again
        run(1.5);
        expect("a missing picture is asked for once", 1, java.util.Collections.frequency(reader.asked(), "Lock.png"));
        expect("a failing picture is asked for once", 1, java.util.Collections.frequency(reader.asked(), "Star_1.png"));
    }

    /**
     * The host turns the stroke guide and the music off and chooses the slanted print's letters:
     * no music at launch, and the slanted A's board opens from the home screen's capitals,
     * without the guide.
     */
    private static void plain(Path files, String jar) throws Exception {
        RecordingSink sink = new RecordingSink();
        JarAssetReader reader = new JarAssetReader(jar);
        GameLib.load();
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile()).audio(sink).strokeGuide(false)
                .letters("slanted-print").music(false).build());
        GameLib.nativeInit(WIDTH, HEIGHT);
        run(1.0);
        List<String> launch = sink.take();
        expect("no music at launch: " + launch, false, launch.stream().anyMatch(l -> l.startsWith("music ")));
        expect("the greeting still speaks", true, launch.contains("effect StartVocalMain.mp3"));
        tapDesign(512, 534);
        run(2.2);
        tapDesign(135, 572);
        run(3.0);
        expect("A's board opens", List.of("effect Other button.mp3", "effect Other button.mp3", "effect Alpha_vocal_1.mp3"),
               sink.takePlayed());
        expect("with no stroke guide", false,
               reader.asked().contains("GuideStar.png") || reader.asked().contains("GuideTrail.png"));
        expect("the grid of the slanted capitals", true, reader.asked().contains("ph2_Label_alphabet_Slanted_26.png"));
        expect("the slanted A's board", true, reader.asked().contains("ph2_alphabet_Slanted_1.png"));
        expect("not the print A's", false, reader.asked().contains("ph2_alphabet_1.png"));
    }

    /**
     * A damaged store file in the files directory: moved aside, a fresh store seeded. The host
     * asks for cursive in the builder's older form: the home screen's capitals show the cursive B.
     */
    private static void corrupt(Path files, String jar) throws Exception {
        JarAssetReader reader = new JarAssetReader(jar);
        GameLib.load();
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile())
                .audio(new RecordingSink()).cursiveLetters(true).build());
        GameLib.nativeInit(WIDTH, HEIGHT);
        run(0.5);
        expect("the cursive capitals' button", true, reader.asked().contains("ph2_Label_alphabet_Cursive_2.png"));
    }

    // ---- helpers -----------------------------------------------------------------------------

    private static GameHost host(JarAssetReader reader, Path files, RecordingSink sink, Runnable onEnd) {
        return GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(files.toFile()).audio(sink).onGameEnd(onEnd).build();
    }

    /** One glyph's stroke centre lines in design points, from the asset generator's data. */
    static List<float[]> readStrokes(Path sourceDir, String family, int glyph) throws IOException {
        Path file = sourceDir.resolve("tools/assetgen/strokes.txt");
        for (String line : Files.readAllLines(file)) {
            if (!line.startsWith(family + " " + glyph + " ")) continue;
            List<float[]> strokes = new ArrayList<>();
            for (String part : line.substring(line.indexOf('|') + 1).split("\\|")) {
                String[] words = part.trim().split("\\s+");
                float[] points = new float[words.length];
                for (int i = 0; i < words.length; i++) points[i] = Float.parseFloat(words[i]);
                strokes.add(points);
            }
            return strokes;
        }
        throw new IllegalStateException(family + " " + glyph + " not in " + file);
    }

    /** The finger along each centre line, held where the paint lands on it. */
    private static void traceTaughtOrder(List<float[]> strokes) {
        final float dx = 7.5f, dy = 15f; // a finger at p paints at p - (7.5, 15)
        for (float[] s : strokes) {
            GameLib.nativeTouchesBegin(0, viewX(s[0] + dx), viewY(s[1] + dy));
            for (int i = 2; i + 1 < s.length; i += 2) {
                GameLib.nativeTouchesMove(new int[] {0}, new float[] {viewX(s[i] + dx)}, new float[] {viewY(s[i + 1] + dy)});
            }
            GameLib.nativeTouchesEnd(0, viewX(s[s.length - 2] + dx), viewY(s[s.length - 1] + dy));
        }
    }

    private static float viewX(float designX) { return designX * WIDTH / 1024f; }
    private static float viewY(float designY) { return (768f - designY) * HEIGHT / 768f; }

    private static void tapDesign(float x, float y) {
        GameLib.nativeTouchesBegin(0, viewX(x), viewY(y));
        GameLib.nativeTouchesEnd(0, viewX(x), viewY(y));
    }

    /** Frames for about `seconds` of real time, as the host's render loop would draw them. */
    private static void run(double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            GameLib.nativeRender();
            Thread.sleep(GameLib.frameIntervalNanos() / 1_000_000);
        }
    }

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) failures.add(what + "\n     expected: " + expected + "\n     actual:   " + actual);
    }

    private static void expectLine(List<String> lines, String line) {
        if (!lines.contains(line)) failures.add("no line: " + line);
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (var paths = Files.walk(root)) {
            paths.sorted(java.util.Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
        }
    }
}
