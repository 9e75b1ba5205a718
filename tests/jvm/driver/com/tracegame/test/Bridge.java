package com.tracegame.test;

/** The test shim's natives: each reaches one host operation of the game's native code. */
final class Bridge {
    static { System.loadLibrary("tracegame_jvmtest"); }

    private Bridge() {}

    /** A host operation without arguments or result, by its facade name. */
    static native void call(String operation);
    static native void callOnNativeThread(String operation);
    static native void sendScore(long score);
    static native void sendScores(int board, long score);
    /** The URL's bytes as the game holds them (no NUL); null passes a null URL. */
    static native void openUrl(byte[] url);
    static native String returnMeth();
    static native boolean saveImage();
    static native void resetPacing();
    static native void runPacing();
    static native int pacingCounter();
    static native boolean pacingFlag();
    /** Log lines since the last call, as "tag: text". */
    static native String[] takeLog();
}
