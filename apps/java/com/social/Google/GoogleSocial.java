package com.social.Google;

import java.nio.file.Files;
import java.nio.file.Path;

/** Ads, more games, rating, camera and gallery, as the game's native library calls them. */
public final class GoogleSocial {
    private static volatile String pickedImage = "";
    private static volatile Path picturesDirectory;

    private GoogleSocial() {}

    public static void showDialog() { HostRequests.add("showDialog"); }
    public static void showAd() { HostRequests.add("showAd"); }
    public static void showInterstitialVideo() { HostRequests.add("showInterstitialVideo"); }
    public static void resetLevel() { HostRequests.add("resetLevel"); }
    public static void showBanner() { HostRequests.add("showBanner"); }
    public static void hideBanner() { HostRequests.add("hideBanner"); }
    public static void showMoregame() { HostRequests.add("showMoregame"); }
    public static void cameraOpen() { HostRequests.add("cameraOpen"); }
    public static void galleryOpen() { HostRequests.add("galleryOpen"); }
    public static void rateGame() { HostRequests.add("rateGame"); }

    /** The image the parent picked with the camera or the gallery; empty when none. */
    public static String returnMeth() {
        HostRequests.add("returnMeth");
        return pickedImage;
    }

    /** True when there is a writable place for the child's picture. */
    public static boolean SaveImageAndroid() {
        HostRequests.add("SaveImageAndroid");
        Path dir = picturesDirectory;
        return dir != null && Files.isDirectory(dir) && Files.isWritable(dir);
    }

    /** The desktop app reports what a camera or gallery would have returned. */
    public static void setPickedImage(String path) { pickedImage = path == null ? "" : path; }

    public static void setPicturesDirectory(Path dir) { picturesDirectory = dir; }
}
