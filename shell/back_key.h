#pragma once
// The one debug line every screen writes when the back key is pressed.
inline constexpr const char* kBackKeyLogLine = "Back key pressed";
