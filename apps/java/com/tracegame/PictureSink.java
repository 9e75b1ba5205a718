package com.tracegame;

/**
 * Takes a picture the game made for the grown-ups (the progress report from the parents'
 * corner) as PNG bytes under a plain file name. On Android an app writes the bytes to its
 * cache directory and offers them with an ACTION_SEND intent through a FileProvider. Called on
 * the thread that drives the GL surface; return false when the picture could not be taken.
 */
public interface PictureSink {
    boolean keep(String name, byte[] png);
}
