package com.tracegame.test;

import com.tracegame.AssetReader;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;

/**
 * Serves the game's assets from a jar of assets/, as an APK holds them. Names in `hidden` are
 * absent, names in `failing` throw, as a damaged package would; every name asked for is kept.
 */
public final class JarAssetReader implements AssetReader {
    private final JarFile jar;
    private final Set<String> hidden;
    private final Set<String> failing;
    private final List<String> asked = new ArrayList<>();

    public JarAssetReader(String jarPath, Set<String> hidden, Set<String> failing) throws IOException {
        jar = new JarFile(jarPath);
        this.hidden = hidden;
        this.failing = failing;
    }

    public JarAssetReader(String jarPath) throws IOException { this(jarPath, Set.of(), Set.of()); }

    @Override
    public byte[] read(String name) throws IOException {
        asked.add(name);
        if (failing.contains(name)) throw new FileNotFoundException("damaged package entry " + name);
        ZipEntry entry = hidden.contains(name) ? null : jar.getEntry(name);
        if (entry == null) return null;
        return AssetReader.readFully(jar.getInputStream(entry));
    }

    public List<String> asked() { return List.copyOf(asked); }
}
