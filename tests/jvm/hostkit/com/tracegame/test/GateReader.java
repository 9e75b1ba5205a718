package com.tracegame.test;

import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Reads the parents' gate off the screen as a grown-up does: the digit words of the written
 * instruction and the digit on each of the ten buttons. Each word and digit is matched against
 * the same font drawn by AWT, both reduced to a small grid of ink over their bounds, so the test
 * needs no way in that a child's device would have. AWT's font code trips checked JNI, so the
 * templates are drawn in a JVM of their own (this class's main).
 */
final class GateReader {
    static final String[] WORDS = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    private static final int GRID_W = 16, GRID_H = 12;

    /** A screen of the 1024 x 768 class, rows from the bottom as GL reads them. */
    record Screen(int[] pixels, int width, int height) {
        boolean ink(int x, int y) {
            if (x < 0 || y < 0 || x >= width || y >= height) return false;
            int p = pixels[y * width + x];
            return Math.max((p >> 16) & 0xff, Math.max((p >> 8) & 0xff, p & 0xff)) < 128;
        }
    }

    /** Ink in a box of the screen, top row first. */
    private record Mask(boolean[][] ink) {
        int width() { return ink[0].length; }
        int height() { return ink.length; }

        static Mask of(Screen s, int left, int bottom, int w, int h) {
            boolean[][] m = new boolean[h][w];
            for (int row = 0; row < h; row++)
                for (int x = 0; x < w; x++) m[row][x] = s.ink(left + x, bottom + h - 1 - row);
            return new Mask(m);
        }

        boolean column(int x) {
            for (int row = 0; row < height(); row++) if (ink[row][x]) return true;
            return false;
        }

        /** The ink of columns [from, to) as a feature: its grid of ink fractions and its aspect. */
        double[] feature(int from, int to) {
            int top = height(), bottom = -1;
            for (int row = 0; row < height(); row++)
                for (int x = from; x < to; x++)
                    if (ink[row][x]) {
                        top = Math.min(top, row);
                        bottom = Math.max(bottom, row);
                    }
            int left = to, right = from - 1;
            for (int x = from; x < to; x++) if (column(x)) { left = Math.min(left, x); right = Math.max(right, x); }
            if (bottom < 0) return null;
            double w = right - left + 1, h = bottom - top + 1;
            double[] f = new double[GRID_W * GRID_H + 1];
            int[] count = new int[GRID_W * GRID_H];
            for (int row = top; row <= bottom; row++)
                for (int x = left; x <= right; x++) {
                    int cell = (int) ((row - top) * GRID_H / h) * GRID_W + (int) ((x - left) * GRID_W / w);
                    count[cell]++;
                    if (ink[row][x]) f[cell]++;
                }
            for (int i = 0; i < count.length; i++) if (count[i] > 0) f[i] /= count[i];
            f[GRID_W * GRID_H] = Math.log(w / h);
            return f;
        }
    }

    final int[] answer = new int[4];
    final int[] digitInSlot = new int[10];
    private final Map<String, double[]> templates = new HashMap<>();

    /** The templates of every word and digit the gate shows, drawn in the font file given. */
    GateReader(byte[] fontFile) throws Exception {
        Path font = Files.createTempFile("tracegame-gate-font-", ".ttf");
        try {
            Files.write(font, fontFile);
            List<String> command = new ArrayList<>(List.of(
                    Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-Djava.awt.headless=true",
                    "-cp", System.getProperty("java.class.path"), GateReader.class.getName(), font.toString()));
            for (int d = 0; d < 10; d++) command.addAll(List.of(WORDS[d] + ",", WORDS[d] + ".", String.valueOf(d)));
            Process p = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
            for (String line : new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).split("\n")) {
                String[] parts = line.split("\t");
                if (parts.length != 2) continue;
                String[] values = parts[1].trim().split(" ");
                double[] f = new double[values.length];
                for (int i = 0; i < values.length; i++) f[i] = Double.parseDouble(values[i]);
                templates.put(parts[0], f);
            }
            if (p.waitFor() != 0 || templates.size() != 30) throw new IllegalStateException("the gate's templates were not drawn");
        } finally {
            Files.deleteIfExists(font);
        }
    }

    /** FONT_FILE TEXT...: each text's feature as "TEXT\tvalues". */
    public static void main(String[] args) throws Exception {
        Font font = Font.createFont(Font.TRUETYPE_FONT, new java.io.File(args[0])).deriveFont(96f);
        StringBuilder out = new StringBuilder();
        for (int i = 1; i < args.length; i++) {
            out.append(args[i]).append('\t');
            for (double v : template(font, args[i])) out.append(v).append(' ');
            out.append('\n');
        }
        System.out.print(out);
    }

    /** Reads both: null, or why the screen is not a gate it can read. */
    String read(Screen s, float[][] slotCentres) {
        // The instruction: "Touch w1, w2, w3, then w4." across the panel, centred at y 530.
        Mask line = Mask.of(s, 40, 495, 944, 70);
        List<int[]> words = words(line, 6);
        if (words.size() != 6) return "the instruction's six words are not told apart by their spaces";
        int[] at = {1, 2, 3, 5};
        for (int k = 0; k < 4; k++) {
            String mark = k == 3 ? "." : ",";
            String[] candidates = new String[10];
            for (int d = 0; d < 10; d++) candidates[d] = WORDS[d] + mark;
            answer[k] = closest(line.feature(words.get(at[k])[0], words.get(at[k])[1]), candidates);
        }
        boolean[] seen = new boolean[10];
        String[] digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int slot = 0; slot < 10; slot++) {
            Mask box = Mask.of(s, Math.round(slotCentres[slot][0]) - 40, Math.round(slotCentres[slot][1]) - 44, 80, 88);
            double[] f = box.feature(0, box.width());
            if (f == null) return "no digit on button " + slot;
            digitInSlot[slot] = closest(f, digits);
            if (seen[digitInSlot[slot]]) return "the digit " + digitInSlot[slot] + " read twice";
            seen[digitInSlot[slot]] = true;
        }
        return null;
    }

    int slotOf(int digit) {
        for (int slot = 0; slot < 10; slot++) if (digitInSlot[slot] == digit) return slot;
        throw new IllegalStateException("no button shows " + digit);
    }

    /** Column ranges of ink in `count` words: split at the count - 1 widest runs of empty columns. */
    private static List<int[]> words(Mask m, int count) {
        List<int[]> runs = new ArrayList<>();
        for (int x = 0; x < m.width(); x++) {
            if (!m.column(x)) continue;
            if (!runs.isEmpty() && runs.get(runs.size() - 1)[1] == x) runs.get(runs.size() - 1)[1] = x + 1;
            else runs.add(new int[] {x, x + 1});
        }
        if (runs.size() < count) return runs;
        List<Integer> gaps = new ArrayList<>();
        for (int i = 1; i < runs.size(); i++) gaps.add(runs.get(i)[0] - runs.get(i - 1)[1]);
        List<Integer> widest = new ArrayList<>(gaps);
        widest.sort(java.util.Collections.reverseOrder());
        int least = widest.get(count - 2);
        // A space is wider than any gap inside a word; a tie at the cut would not be a word break.
        if (count < runs.size() && widest.get(count - 1) == least) return List.of();
        List<int[]> out = new ArrayList<>();
        int start = runs.get(0)[0];
        for (int i = 1; i < runs.size(); i++)
            if (gaps.get(i - 1) >= least) {
                out.add(new int[] {start, runs.get(i - 1)[1]});
                start = runs.get(i)[0];
            }
        out.add(new int[] {start, runs.get(runs.size() - 1)[1]});
        return out;
    }

    private int closest(double[] f, String[] candidates) {
        int best = -1;
        double bestDistance = Double.MAX_VALUE;
        for (int i = 0; i < candidates.length; i++) {
            double[] t = templates.get(candidates[i]);
            double d = 0;
            for (int k = 0; k < GRID_W * GRID_H; k++) d += (f[k] - t[k]) * (f[k] - t[k]);
            double aspect = f[GRID_W * GRID_H] - t[GRID_W * GRID_H];
            d = d / (GRID_W * GRID_H) + aspect * aspect;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    private static double[] template(Font font, String text) {
        BufferedImage image = new BufferedImage(600, 160, BufferedImage.TYPE_BYTE_GRAY);
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setColor(java.awt.Color.WHITE);
        g.fillRect(0, 0, image.getWidth(), image.getHeight());
        g.setColor(java.awt.Color.BLACK);
        g.setFont(font);
        g.drawString(text, 20, 120);
        g.dispose();
        boolean[][] m = new boolean[image.getHeight()][image.getWidth()];
        for (int row = 0; row < image.getHeight(); row++)
            for (int x = 0; x < image.getWidth(); x++) m[row][x] = image.getRaster().getSample(x, row, 0) < 128;
        return new Mask(m).feature(0, image.getWidth());
    }
}
