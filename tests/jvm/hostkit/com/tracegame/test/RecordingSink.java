package com.tracegame.test;

import com.tracegame.AudioSink;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * An audio sink that keeps every call as a line: "effect NAME", "music NAME loop", ... and the
 * names of the threads that called it.
 */
public final class RecordingSink implements AudioSink {
    private final List<String> calls = java.util.Collections.synchronizedList(new ArrayList<>());
    private final Set<String> threads = ConcurrentHashMap.newKeySet();
    private String throwOn;

    /** The threads every call so far came from. */
    public Set<String> threads() { return Set.copyOf(threads); }

    /** The next call whose line starts with `prefix` throws. */
    public void throwNext(String prefix) { throwOn = prefix; }

    private void record(String line) {
        threads.add(Thread.currentThread().getName());
        calls.add(line);
        if (throwOn != null && line.startsWith(throwOn)) {
            throwOn = null;
            throw new IllegalStateException("sink failed on " + line);
        }
    }

    @Override public void preload(String name) { record("preload " + name); }
    @Override public void playEffect(String name) { record("effect " + name); }
    @Override public void playMusic(String name, boolean loop) { record("music " + name + (loop ? " loop" : " once")); }
    @Override public void stopMusic() { record("stopMusic"); }
    @Override public void pauseMusic() { record("pauseMusic"); }
    @Override public void resumeMusic() { record("resumeMusic"); }
    @Override public void setMusicVolume(float volume) { record("musicVolume " + volume); }
    @Override public void setEffectsVolume(float volume) { record("effectsVolume " + volume); }

    /** Every call since the last take. */
    public List<String> take() {
        synchronized (calls) {
            List<String> out = List.copyOf(calls);
            calls.clear();
            return out;
        }
    }

    /** Every call since the last take, kept for it. */
    public List<String> played() {
        synchronized (calls) {
            return List.copyOf(calls);
        }
    }

    /** Only what plays: effects and music. */
    public List<String> takePlayed() {
        List<String> out = new ArrayList<>();
        for (String c : take()) if (c.startsWith("effect ") || c.startsWith("music ")) out.add(c);
        return out;
    }
}
