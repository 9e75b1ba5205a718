package com.tracegame.test;

import java.util.ArrayList;
import java.util.List;

/** Shared by the recording host classes and the driver: what arrived, and what to answer. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    public static volatile String returnText = "";
    public static volatile boolean saveResult;
    private static String throwFrom;
    private static String lastThread = "";

    private Recorder() {}

    public static synchronized void record(String call) {
        calls.add(call);
        lastThread = Thread.currentThread().getName();
        if (throwFrom != null && call.startsWith(throwFrom + "(")) {
            throwFrom = null;
            throw new IllegalStateException("host failed in " + call);
        }
    }

    /** The next call of this host method throws once. */
    public static synchronized void throwNext(String qualifiedMethod) { throwFrom = qualifiedMethod; }

    public static synchronized List<String> take() {
        List<String> out = List.copyOf(calls);
        calls.clear();
        return out;
    }

    public static synchronized String lastThread() { return lastThread; }
}
