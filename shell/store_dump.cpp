#include "shell/store_dump.h"

#include <algorithm>
#include <map>

#include "platform/store/key_value_store.h"
#include "shell/children.h"

namespace shell {

std::vector<std::string> storeDumpLines(const engine::KeyValueStore& store) {
  const auto all = store.all();
  std::vector<std::string> lines;
  if (store.getString("Children_List").empty() && store.scope().prefix.empty()) {
    for (const auto& [key, value] : all) lines.push_back(key + "=" + value);
    return lines;
  }
  const std::vector<Child> kids = children(store);
  std::map<int, std::vector<std::string>> byChild;
  std::vector<std::string> unowned;
  for (const auto& [key, value] : all) {
    if (isDeviceKey(key)) {
      lines.push_back(key + "=" + value);
      continue;
    }
    const int owner = keyOwner(key).value_or(0);
    const bool listed = std::any_of(kids.begin(), kids.end(), [&](const Child& c) { return c.id == owner; });
    if (listed) byChild[owner].push_back(key.substr(childKeyPrefix(owner).size()) + "=" + value);
    else unowned.push_back(key + "=" + value);
  }
  for (const Child& c : kids) {
    lines.push_back("[child " + c.name + "]");
    for (std::string& line : byChild[c.id]) lines.push_back(std::move(line));
  }
  if (!unowned.empty()) {
    lines.push_back("[no child's]");
    for (std::string& line : unowned) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace shell
