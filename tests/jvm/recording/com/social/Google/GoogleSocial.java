package com.social.Google;

import com.tracegame.test.Recorder;

public final class GoogleSocial {
    private GoogleSocial() {}

    public static void showDialog() { Recorder.record("GoogleSocial.showDialog()"); }
    public static void showAd() { Recorder.record("GoogleSocial.showAd()"); }
    public static void showInterstitialVideo() { Recorder.record("GoogleSocial.showInterstitialVideo()"); }
    public static void resetLevel() { Recorder.record("GoogleSocial.resetLevel()"); }
    public static void showBanner() { Recorder.record("GoogleSocial.showBanner()"); }
    public static void hideBanner() { Recorder.record("GoogleSocial.hideBanner()"); }
    public static void showMoregame() { Recorder.record("GoogleSocial.showMoregame()"); }
    public static void cameraOpen() { Recorder.record("GoogleSocial.cameraOpen()"); }
    public static void galleryOpen() { Recorder.record("GoogleSocial.galleryOpen()"); }
    public static void rateGame() { Recorder.record("GoogleSocial.rateGame()"); }

    public static String returnMeth() {
        Recorder.record("GoogleSocial.returnMeth()");
        return Recorder.returnText;
    }

    public static boolean SaveImageAndroid() {
        Recorder.record("GoogleSocial.SaveImageAndroid()");
        return Recorder.saveResult;
    }
}
