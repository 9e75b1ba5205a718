package com.tracegame;

/**
 * The native library's entries, as an Android activity or a desktop JVM calls them.
 *
 * <p>Threads. {@link #load}, {@link #install} and {@link #uninstall} may come from any thread
 * (the activity's onCreate and onDestroy). The thread that makes the first {@link #nativeInit}
 * after an install is the GL thread: the game, its GL context and the {@link AudioSink} live
 * there. {@link #nativeInit} and {@link #nativeRender} from any other thread are refused, with
 * a log line naming the call and the thread, and do nothing. The input and lifecycle calls
 * (touches, back, pause, resume, low memory) belong on the GL thread too (GLSurfaceView's
 * queueEvent); one that comes from another thread is queued and runs on the GL thread at the
 * start of its next nativeRender, in the order the calls came, and the host's frame requester
 * ({@link GameHost.Builder#frameRequester}) is asked for that frame. A queued pause therefore
 * takes effect only when the GL thread draws again: queue it before the view pauses its thread.
 * Nothing queued is dropped: once 4,096 calls wait, a move is merged into the move queued last
 * (the latest position of each touch id), and every other call is kept.
 *
 * <p>Frames. {@link #nativeRender} answers when the game next needs a frame, so that a
 * GLSurfaceView may run RENDERMODE_WHEN_DIRTY: at once (something moves: an action, a fade, a
 * finger down, the home screen's pulsing buttons), after a delay (a timer, such as the board's
 * idle hint), or {@link #NO_FRAME_NEEDED} until the next input or lifecycle call. Such a view
 * asks for a frame after every call it queues, and one frame more when the delay has passed;
 * every frame it draws is whole. A view that draws continuously may ignore the answer.
 */
public final class GameLib {
    /** {@link #nativeRender}'s answer when nothing will change until input or a lifecycle call. */
    public static final long NO_FRAME_NEEDED = -1;

    private static volatile boolean loaded;

    private GameLib() {}

    /** Loads libtracegame from java.library.path; its load hook keeps the VM. */
    public static synchronized void load() {
        if (!loaded) {
            System.loadLibrary("tracegame");
            loaded = true;
        }
    }

    /**
     * Hands the library its host: before the first {@link #nativeInit}, and again whenever a new
     * activity takes over. Nothing of the host is used before the next nativeInit, which takes it
     * over on the GL thread: the reader, the sink (handed the volumes and the looping music) and
     * the end-of-game action replace the old ones. After the game has ended, that nativeInit
     * starts a new game.
     */
    public static void install(GameHost host) {
        if (host == null) throw new NullPointerException("host");
        nativeInstall(host);
    }

    /**
     * The activity is going (its onDestroy): the library lets go of the host's reader, sink and
     * end-of-game action at once. Every call but {@link #install} is then ignored, with a log
     * line, until the next install.
     */
    public static void uninstall() {
        if (loaded) nativeUninstall();
    }

    /** The interval the game asks its frames to come at, in seconds (1/60 once launched, or before the library is loaded). */
    public static double frameIntervalSeconds() { return loaded ? nativeFrameInterval() : 1.0 / 60; }

    /** The same, in nanoseconds: what a render loop that paces itself waits for. */
    public static long frameIntervalNanos() { return Math.round(frameIntervalSeconds() * 1e9); }

    private static native void nativeInstall(GameHost host);

    private static native void nativeUninstall();

    private static native double nativeFrameInterval();

    /**
     * The GL surface was created, or changed size, with this size in pixels. The first call after
     * an install names the GL thread. A later call with a new size shows the game as it was laid
     * out at launch, letterboxed and centred on the new surface; the bands take no touches.
     */
    public static native void nativeInit(int width, int height);

    /**
     * One frame, drawn whole: the library measures the time since the previous one (a long
     * sleep asked for included: a timer due in it fires once, in this frame).
     *
     * @return nanoseconds until the game needs its next frame: 0 at once, more after that
     *     delay, or {@link #NO_FRAME_NEEDED}; also NO_FRAME_NEEDED for a call that was refused
     *     or ignored, and once the game has ended
     */
    public static native long nativeRender();

    /** View pixels, origin top left. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    /** Every finger that moved, as three arrays of the same length. */
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int id, float x, float y);

    /** The system took the touch away (ACTION_CANCEL, a system gesture): it ends and does nothing. */
    public static native void nativeTouchesCancel(int id, float x, float y);

    public static native void nativeKeyBack();

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    /**
     * The system is short of memory (an activity's onTrimMemory or onLowMemory): the library
     * lets go of the pictures and texts that nothing on the screen shows; they load again
     * through the asset reader when needed, and assets found missing are asked for again.
     */
    public static native void nativeOnLowMemory();
}
