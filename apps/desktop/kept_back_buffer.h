#pragma once
// Asks the window's EGL surface to keep its back buffer across swaps, so that a frame need only
// draw what changed since the last one. False when the surface cannot (or is not EGL's).
bool keepBackBufferAcrossSwaps();
