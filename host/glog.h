#pragma once
// One unformatted debug entry with the tag "game" in the platform log (logcat on Android).
void GLog(const char* message);
