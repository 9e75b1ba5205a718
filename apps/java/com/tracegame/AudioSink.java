package com.tracegame;

/**
 * Plays the game's sounds, named as assets. On Android an app implements it with SoundPool for
 * the effects and MediaPlayer for the looping music. Volumes are 0.0 to 1.0. Called on the
 * GL thread (the one of the first GameLib.nativeInit after an install) and no other; a method
 * that throws is logged and the game goes on.
 */
public interface AudioSink {
    /** An effect that will be played soon: load it now. */
    void preload(String name);

    void playEffect(String name);

    /** Replaces the music that plays. */
    void playMusic(String name, boolean loop);

    void stopMusic();

    void pauseMusic();

    void resumeMusic();

    void setMusicVolume(float volume);

    void setEffectsVolume(float volume);
}
