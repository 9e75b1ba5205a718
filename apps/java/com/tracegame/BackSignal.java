package com.tracegame;

import java.util.concurrent.Executor;

/**
 * What the library calls, on the GL thread, when whether back ends the game changes: the value
 * goes on to the app's listener through the app's executor, so that the listener runs where
 * the back callbacks may be switched (the UI thread) and the GL thread never waits for it.
 */
final class BackSignal {
    private final Executor executor;
    private final BackEndsGameListener listener;

    BackSignal(Executor executor, BackEndsGameListener listener) {
        this.executor = executor;
        this.listener = listener;
    }

    void tell(boolean endsGame) {
        executor.execute(() -> listener.onBackEndsGameChanged(endsGame));
    }
}
