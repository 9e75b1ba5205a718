package com.tracegame;

import java.io.File;
import java.util.concurrent.Executor;
import java.util.function.LongSupplier;

/**
 * What the host hands the library before the first frame: where the assets come from, where
 * progress is kept, what plays the sounds, what to do when the game ends, and the run's
 * options. Built once in the activity's onCreate and given to {@link GameLib#install}.
 */
public final class GameHost {
    final AssetReader assets;
    final String filesDir;
    final AudioSink audio;
    final Runnable onGameEnd;
    final boolean strokeGuide;
    final boolean music;
    final boolean sounds;
    final PictureSink pictures;
    final String letters;
    final LongSupplier clock;
    final Runnable frameRequester;
    final BackSignal backSignal;

    private GameHost(Builder b) {
        assets = b.assets;
        filesDir = b.filesDir.getAbsolutePath();
        audio = b.audio;
        onGameEnd = b.onGameEnd;
        strokeGuide = b.strokeGuide;
        music = b.music;
        sounds = b.sounds;
        pictures = b.pictures;
        letters = b.letters;
        clock = b.clock;
        frameRequester = b.frameRequester;
        backSignal = b.backSignal;
    }

    public static Builder builder() { return new Builder(); }

    public static final class Builder {
        private AssetReader assets;
        private File filesDir;
        private AudioSink audio;
        private Runnable onGameEnd = () -> {};
        private boolean strokeGuide = true;
        private boolean music = true;
        private boolean sounds = true;
        private PictureSink pictures;
        private String letters;  // null: the default model
        private LongSupplier clock;
        private Runnable frameRequester;
        private BackSignal backSignal;

        private Builder() {}

        /** Reads the app's assets (on Android through AssetManager). Required. */
        public Builder assets(AssetReader reader) {
            assets = reader;
            return this;
        }

        /** A directory the app may keep files in (on Android getFilesDir()). Required. */
        public Builder filesDir(File dir) {
            filesDir = dir;
            return this;
        }

        /** Plays the sounds. Required. */
        public Builder audio(AudioSink sink) {
            audio = sink;
            return this;
        }

        /** Runs when the game ends (the back key on the home screen): an activity finishes. */
        public Builder onGameEnd(Runnable action) {
            onGameEnd = action;
            return this;
        }

        /**
         * Whether the board shows how each glyph is written (a star runs along its strokes when
         * the board opens, and again after 5 s without a touch). On by default; off gives the
         * plain board, where a parent wants it. Taken when the game launches: the first launch in the
         * process, or a new game after the end. The parents' choice in their corner wins over it.
         */
        public Builder strokeGuide(boolean show) {
            strokeGuide = show;
            return this;
        }

        /**
         * Whether the background music plays. On by default. Like the other options it is a
         * default only: once the parents have chosen in their corner, their choice wins, in
         * this run and every later one. Taken when the game launches.
         */
        public Builder music(boolean on) {
            music = on;
            return this;
        }

        /**
         * Whether the voice lines and sounds play. On by default; the parents' choice in their
         * corner wins over it, as for {@link #music}.
         */
        public Builder sounds(boolean on) {
            sounds = on;
            return this;
        }

        /**
         * Takes the report picture a grown-up saves in the parents' corner (PNG bytes), for the
         * app to share with an intent. Without one the picture is written next to the progress
         * file in the files directory.
         */
        public Builder pictures(PictureSink sink) {
            pictures = sink;
            return this;
        }

        /**
         * The handwriting model whose letters the home screen's letter buttons open: the id of
         * one of the library's models, {@code "print"} (the default), {@code "slanted-print"},
         * {@code "exit-print"} or {@code "cursive"}; each model's families keep their own stars
         * and locks. An id the library has no model for, or null, gives the default model (the
         * former with a log line). Taken when the game launches: the first launch in the process,
         * or a new game after the end. The parents' choice in their corner wins over it.
         */
        public Builder letters(String modelId) {
            letters = modelId;
            return this;
        }

        /**
         * The older form of {@link #letters}: true is {@code letters("cursive")}, false the
         * default model. Whichever of the two comes last is the one taken.
         */
        public Builder cursiveLetters(boolean cursive) {
            letters = cursive ? "cursive" : null;
            return this;
        }

        /**
         * Where the library reads the time its frames and timers run by: nanoseconds from any
         * fixed origin, never going back, read on the GL thread at every frame and input call.
         * Without one the library keeps its own monotonic clock, which is what an app wants; an
         * app's own tests give a clock they step, so that the game's timers (the idle hint, the
         * popup) come without waiting. One that throws is dropped for the library's own, with a
         * log line.
         */
        public Builder clock(LongSupplier nanoTime) {
            clock = nanoTime;
            return this;
        }

        /**
         * Asks the view for a frame: on Android {@code view::requestRender}. The library calls it,
         * on the calling thread, when a touch, back or lifecycle call comes from another thread
         * than the GL thread and is queued for its next frame, so that a view drawing only on
         * request (RENDERMODE_WHEN_DIRTY) draws that frame. Required: an app that draws
         * continuously gives it too, as the call then costs nothing.
         */
        public Builder frameRequester(Runnable requestRender) {
            frameRequester = requestRender;
            return this;
        }

        /**
         * Tells the app whether the back key would now end the game: true on the home screen
         * (and on the children's pictures a launch may open with), false on every screen that
         * handles back itself (the letters' grid, a board, the parents' gate and corner) and
         * once the game has ended. The listener runs on {@code executor} (on Android the
         * activity's main executor, or {@code this::runOnUiThread}): first at the nativeInit
         * that follows each install, whatever the value, then whenever it changes, in order. An activity switches its back callback
         * off while it is true, so that the system plays its back animation and closes the
         * activity, and on again when it is false (docs/android.md). Without it the game takes
         * every back, as before.
         */
        public Builder onBackEndsGame(Executor executor, BackEndsGameListener listener) {
            if (executor == null || listener == null) throw new NullPointerException("executor and listener");
            backSignal = new BackSignal(executor, listener);
            return this;
        }

        public GameHost build() {
            if (assets == null || filesDir == null || audio == null || onGameEnd == null || frameRequester == null) {
                throw new IllegalStateException(
                        "a game host needs an asset reader, a files directory, an audio sink and a frame requester");
            }
            return new GameHost(this);
        }
    }
}
