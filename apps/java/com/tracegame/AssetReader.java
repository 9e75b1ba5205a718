package com.tracegame;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * Reads one of the app's assets by name ("Home_Bg.png", "fonts/LiberationSans-Bold.ttf").
 * On Android: {@code name -> AssetReader.readFully(getAssets().open(name))}. Called on the
 * GL thread. A name it answers with null or an exception is not asked for again until the next
 * install or low-memory call.
 */
@FunctionalInterface
public interface AssetReader {
    /** The asset's bytes, or null when there is no such asset. May throw; the game goes on. */
    byte[] read(String name) throws IOException;

    /** Reads and closes a stream: the usual body of a reader. */
    static byte[] readFully(InputStream in) throws IOException {
        try (InputStream stream = in) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buffer = new byte[16384];
            for (int n; (n = stream.read(buffer)) > 0; ) out.write(buffer, 0, n);
            return out.toByteArray();
        }
    }
}
