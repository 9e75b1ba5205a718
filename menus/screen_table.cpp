// The screen table: every screen that is not a family's board, by the name others open it by.
#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "shell/screen_registry.h"

namespace shell {

std::span<const ScreenEntry> screens() {
  static constexpr ScreenEntry kScreens[] = {
      {kHomeScreen, &HomeScrean::scene},
      {kLevelScreen, &LevelScreen::scene},
  };
  return kScreens;
}

}  // namespace shell
