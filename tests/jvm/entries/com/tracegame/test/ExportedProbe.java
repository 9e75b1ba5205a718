package com.tracegame.test;

/** Calls a function exported from a native library the JVM has loaded, by its plain name. */
final class ExportedProbe {
    static { System.loadLibrary("tracegame_exportprobe"); }

    private ExportedProbe() {}

    static native boolean callVoid(String libraryPath, String symbol);
    static native boolean callLong(String libraryPath, String symbol, long value);
    static native boolean callString(String libraryPath, String symbol, byte[] utf8);
}
