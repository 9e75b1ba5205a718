package com.tracegame;

/**
 * The native library's entries, as an Android activity or a desktop JVM calls them. Apart from
 * {@link #load} and {@link #install}, all calls come from the thread that drives the GL surface.
 */
public final class GameLib {
    private static boolean loaded;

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
     * activity takes over (its sink and end-of-game action replace the old ones).
     */
    public static void install(GameHost host) {
        if (host == null) throw new NullPointerException("host");
        nativeInstall(host);
    }

    /** The interval the game asks its frames to come at, in seconds (1/60 once launched). */
    public static double frameIntervalSeconds() { return nativeFrameInterval(); }

    /** The same, in nanoseconds: what a render loop that paces itself waits for. */
    public static long frameIntervalNanos() { return Math.round(nativeFrameInterval() * 1e9); }

    private static native void nativeInstall(GameHost host);

    private static native double nativeFrameInterval();

    /** The GL surface was created with this size in pixels (again after a lost context). */
    public static native void nativeInit(int width, int height);

    /** One frame: the library measures the time since the previous one. */
    public static native void nativeRender();

    /** View pixels, origin top left. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    /** Every finger that moved, as three arrays of the same length. */
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeKeyBack();

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    /**
     * The system is short of memory (an activity's onTrimMemory or onLowMemory): the library
     * lets go of the pictures and texts that nothing on the screen shows; they load again
     * through the asset reader when needed.
     */
    public static native void nativeOnLowMemory();
}
