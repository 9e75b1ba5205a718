package com.tracegame;

/**
 * Told whether the back key would now end the game, so that an activity can leave the back
 * gesture to the system there (its predictive back animation) and take it everywhere else.
 * Given to {@link GameHost.Builder#onBackEndsGame} with the executor it runs on.
 */
@FunctionalInterface
public interface BackEndsGameListener {
    /**
     * @param endsGame true on the home screen (and on the children's pictures a launch may
     *     open with), where the game's back key ends the game; false on every other screen,
     *     where the game handles back itself, during a fade into one, and once the game has
     *     ended
     */
    void onBackEndsGameChanged(boolean endsGame);
}
