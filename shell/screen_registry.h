#pragma once
// Screens open each other by name, through the screen table, so that no folder of screens
// includes another: a board returns to the menus by the menus' names, the level screen opens a
// board through its family (shell/family.h). A new screen is an entry in the table
// (menus/screen_table.cpp) and its name here.
#include <span>
#include <string_view>

namespace engine {
class Scene;
}

namespace shell {

inline constexpr std::string_view kHomeScreen = "HomeScrean";
inline constexpr std::string_view kLevelScreen = "LevelScreen";
inline constexpr std::string_view kParentsGate = "ParentsGate";
inline constexpr std::string_view kParentsCorner = "ParentsCorner";
inline constexpr std::string_view kChildPicker = "ChildPicker";
inline constexpr std::string_view kChildrenCorner = "ChildrenCorner";
inline constexpr std::string_view kWordsScreen = "WordsScreen";
inline constexpr std::string_view kWordsCorner = "WordsCorner";

struct ScreenEntry {
  std::string_view name;  // the screen class's name, as the event log shows it
  engine::Scene* (*scene)();
};

// Every screen that is not a family's board.
std::span<const ScreenEntry> screens();

// A new scene of the named screen; null for a name the table lacks.
engine::Scene* sceneOf(std::string_view name);
// Replaces the running scene with a new one of the named screen through a fade of `fade` s.
void replaceSceneWith(std::string_view name, double fade);

}  // namespace shell
