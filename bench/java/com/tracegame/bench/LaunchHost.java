package com.tracegame.bench;

import com.tracegame.AudioSink;
import com.tracegame.GameHost;
import com.tracegame.GameLib;
import com.tracegame.test.JarAssetReader;
import java.io.File;
import java.io.IOException;

/** What an activity does from onCreate to its first frame, with the assets in a jar. */
public final class LaunchHost {
    private static JarAssetReader reader;

    private LaunchHost() {}

    /** The package is open before the activity starts, as an APK's AssetManager is. */
    public static void open(String jar) throws IOException { reader = new JarAssetReader(jar); }

    public static void launch(String filesDir) {
        GameLib.install(GameHost.builder().frameRequester(() -> {}).assets(reader).filesDir(new File(filesDir)).audio(new Silent()).build());
        GameLib.nativeInit(1280, 720);
        GameLib.nativeRender();
    }

    private static final class Silent implements AudioSink {
        @Override public void preload(String name) {}
        @Override public void playEffect(String name) {}
        @Override public void playMusic(String name, boolean loop) {}
        @Override public void stopMusic() {}
        @Override public void pauseMusic() {}
        @Override public void resumeMusic() {}
        @Override public void setMusicVolume(float volume) {}
        @Override public void setEffectsVolume(float volume) {}
    }
}
