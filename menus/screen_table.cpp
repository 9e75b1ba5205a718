// The screen table: every screen that is not a family's board, by the name others open it by.
#include "menus/child_picker.h"
#include "grownups/children_corner.h"
#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "grownups/parents_corner.h"
#include "grownups/parents_gate.h"
#include "grownups/words_corner.h"
#include "shell/screen_registry.h"
#include "words/words_screen.h"

namespace shell {

std::span<const ScreenEntry> screens() {
  static constexpr ScreenEntry kScreens[] = {
      {kHomeScreen, &HomeScrean::scene},
      {kLevelScreen, &LevelScreen::scene},
      {kParentsGate, &ParentsGate::scene},
      {kParentsCorner, &ParentsCorner::scene},
      {kChildPicker, &ChildPicker::scene},
      {kChildrenCorner, &ChildrenCorner::scene},
      {kWordsCorner, &WordsCorner::scene},
      {kWordsScreen, &WordsScreen::scene},
  };
  return kScreens;
}

}  // namespace shell
