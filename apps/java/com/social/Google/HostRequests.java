package com.social.Google;

import java.util.ArrayList;
import java.util.List;

/**
 * What the game asked of a desktop host. A phone would show an ad or open a store page; on a
 * desktop JVM the request is printed and kept so that the app around it can act on it.
 */
public final class HostRequests {
    private static final List<String> requests = new ArrayList<>();

    private HostRequests() {}

    public static synchronized void add(String request) {
        requests.add(request);
        System.out.println("[host] " + request);
    }

    public static synchronized List<String> all() {
        return List.copyOf(requests);
    }

    public static synchronized void clear() {
        requests.clear();
    }
}
