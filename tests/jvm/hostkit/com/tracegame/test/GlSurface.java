package com.tracegame.test;

/** An OpenGL ES 2.0 context on a pbuffer, current on the thread that creates it: a GL thread's surface. */
final class GlSurface {
    static { System.loadLibrary("tracegame_jvmgl"); }

    private GlSurface() {}

    /** 0 when this machine has no such context. */
    static native long create(int width, int height);

    static native void destroy(long surface);

    /** On the thread it is current on: current nowhere after this, so that another thread may destroy it. */
    static native void release(long surface);

    /**
     * On a new GL thread: `old` (released) is destroyed and a surface made whose context has
     * the old one's handle, as drivers that reuse freed memory give; 0 when it never came back.
     */
    static native long replaceReusingHandle(long old, int width, int height);

    /** The surface's EGL context handle. */
    static native long context(long surface);

    /** The colour at (x, y) of the last frame, origin bottom left, as 0xRRGGBB; on the GL thread. */
    static native int pixel(int x, int y);

    /** A w x h rectangle of the last frame from (x, y), rows from the bottom, each 0xRRGGBB; on the GL thread. */
    static native int[] pixels(int x, int y, int w, int h);
}
