#pragma once
// What --dump-store prints: every key as "key=value", sorted. Once a second child has been
// added, the device's keys come first, then each child's own keys under a line
// "[child NAME]", named as the game names them (without the child's prefix), and last, under
// "[no child's]", keys of no child on the list (a removed child's emptied keys).
#include <string>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace shell {

std::vector<std::string> storeDumpLines(const engine::KeyValueStore& store);

}  // namespace shell
