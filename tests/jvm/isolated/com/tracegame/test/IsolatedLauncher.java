package com.tracegame.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Runs a main class inside its own class loader, as an Android app's classes live in the app's
 * loader and not in the system one: a thread the library attaches itself sees only the system
 * loader, so host classes must be found through the app's.
 *   IsolatedLauncher CLASSPATH MAIN_CLASS ARGS...
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Exception {
        String[] parts = args[0].split(File.pathSeparator);
        URL[] urls = new URL[parts.length];
        for (int i = 0; i < parts.length; i++) urls[i] = new File(parts[i]).toURI().toURL();
        String[] rest = java.util.Arrays.copyOfRange(args, 2, args.length);
        try (URLClassLoader app = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            Thread.currentThread().setContextClassLoader(app);
            Class.forName(args[1], true, app).getMethod("main", String[].class).invoke(null, (Object) rest);
        }
    }
}
