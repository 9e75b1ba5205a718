#include "shell/children.h"

#include <algorithm>
#include <charconv>

#include "platform/store/key_value_store.h"
#include "shell/child_names.h"
#include "shell/parent_settings.h"
#include "shell/progress_store.h"

namespace shell {

namespace {

constexpr std::string_view kDevicePrefix = "Children_";
constexpr std::string_view kListKey = "Children_List";
constexpr std::string_view kNextIdKey = "Children_NextId";
constexpr std::string_view kCurrentKey = "Children_Current";

constexpr std::string_view kPictures[] = {"cat", "dog", "fish", "bird", "frog", "bear",
                                          "star", "heart", "moon", "sun", "flower", "tree"};
static_assert(std::size(kPictures) >= size_t(kMostChildren), "every child can have a picture of their own");

std::string childKey(int id, std::string_view field) {
  return std::string(kDevicePrefix) + std::to_string(id) + "_" + std::string(field);
}

std::optional<int> idIn(std::string_view text) {
  int id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || id < 1) return std::nullopt;
  return id;
}

std::vector<int> listedIds(const engine::KeyValueStore& store) {
  std::vector<int> ids;
  const std::string list = store.getString(kListKey);
  for (size_t at = 0; at < list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    if (const auto id = idIn(std::string_view(list).substr(at, comma - at));
        id && std::find(ids.begin(), ids.end(), *id) == ids.end())
      ids.push_back(*id);
    at = comma + 1;
  }
  if (ids.empty()) ids.push_back(1);
  return ids;
}

Child childFromStore(const engine::KeyValueStore& store, int id) {
  Child child{id, store.getString(childKey(id, "Name")), store.getString(childKey(id, "Picture"))};
  if (child.name.empty()) child.name = id == 1 ? std::string(kFirstChildName) : "Child " + std::to_string(id);
  const auto pictures = childPictures();
  if (std::find(pictures.begin(), pictures.end(), child.picture) == pictures.end()) child.picture = pictures[0];
  return child;
}

// Writes the list as it now is, each child's name and picture with it (the first child's are
// only implied until the list is first written); the caller flushes.
void writeList(engine::KeyValueStore& store, const std::vector<Child>& all) {
  std::string list;
  for (const Child& c : all) {
    list += (list.empty() ? "" : ",") + std::to_string(c.id);
    store.setString(childKey(c.id, "Name"), c.name);
    store.setString(childKey(c.id, "Picture"), c.picture);
  }
  store.setString(kListKey, list);
}

// While it lives, the store reads and writes as `child`; then as before.
class ScopedTo {
 public:
  ScopedTo(engine::KeyValueStore& store, int id) : store_(store), before_(store.scope()) {
    store.setScope({childKeyPrefix(id), isDeviceKey});
  }
  ~ScopedTo() { store_.setScope(before_); }
  ScopedTo(const ScopedTo&) = delete;
  ScopedTo& operator=(const ScopedTo&) = delete;

 private:
  engine::KeyValueStore& store_;
  engine::KeyScope before_;
};

}  // namespace

std::span<const std::string_view> childPictures() { return kPictures; }

std::string childPictureFile(std::string_view picture) { return "Child_" + std::string(picture) + ".png"; }

std::string childKeyPrefix(int id) { return id == 1 ? std::string() : "Child" + std::to_string(id) + ":"; }

std::optional<int> keyOwner(std::string_view key) {
  if (isDeviceKey(key)) return std::nullopt;
  if (key.starts_with("Child")) {
    const size_t colon = key.find(':');
    if (colon != std::string_view::npos)
      if (const auto id = idIn(key.substr(5, colon - 5)); id && *id > 1) return id;
  }
  return 1;
}

bool isDeviceKey(std::string_view key) {
  if (key.starts_with(kDevicePrefix)) return true;
  for (const ParentSettingInfo& info : parentSettingList())
    if (info.perDevice && info.key == key) return true;
  return false;
}

std::vector<Child> children(const engine::KeyValueStore& store) {
  std::vector<Child> all;
  for (int id : listedIds(store)) all.push_back(childFromStore(store, id));
  return all;
}

Child currentChild(const engine::KeyValueStore& store) {
  const std::vector<Child> all = children(store);
  for (const Child& c : all)
    if (childKeyPrefix(c.id) == store.scope().prefix) return c;
  return all.front();
}

Child lastChosenChild(const engine::KeyValueStore& store) {
  const std::vector<Child> all = children(store);
  const auto id = idIn(store.getString(kCurrentKey));
  for (const Child& c : all)
    if (id && c.id == *id) return c;
  return all.front();
}

std::string nameForGrownUps(const engine::KeyValueStore& store) {
  return children(store).size() >= 2 ? currentChild(store).name : std::string();
}

void playAs(engine::KeyValueStore& store, const Child& child) {
  store.setScope({childKeyPrefix(child.id), isDeviceKey});
  seedProgress(store);
  applyFrameRateReadout(store);
  if (children(store).size() < 2 || store.getString(kCurrentKey) == std::to_string(child.id)) return;
  store.setString(kCurrentKey, std::to_string(child.id));
  store.flush();
}

NameCheck checkChildName(const engine::KeyValueStore& store, std::string_view name, std::optional<int> renaming) {
  NameCheck check{trimmedName(name), nameProblem(name)};
  if (!check.problem.empty()) return check;
  for (const Child& c : children(store))
    if (c.id != renaming && sameName(c.name, check.name)) {
      check.problem = "There is already a child called " + c.name + ". Give each child a name of their own.";
      break;
    }
  return check;
}

ChildChange addChild(engine::KeyValueStore& store, std::string_view name) {
  std::vector<Child> all = children(store);
  if (all.size() >= size_t(kMostChildren))
    return {std::nullopt, "The game keeps at most " + std::to_string(kMostChildren) +
                              " children. Remove one before adding another."};
  const NameCheck check = checkChildName(store, name);
  if (!check.problem.empty()) return {std::nullopt, check.problem};

  // Ids are never used twice, so a removed child's keys can never become a new child's.
  int id = std::max(2, idIn(store.getString(kNextIdKey)).value_or(2));
  for (const Child& c : all) id = std::max(id, c.id + 1);
  Child child{id, check.name, ""};
  for (std::string_view picture : childPictures())
    if (std::none_of(all.begin(), all.end(), [&](const Child& c) { return c.picture == picture; })) {
      child.picture = picture;
      break;
    }

  // The child's progress first, as a first launch seeds it; the child exists once the list
  // names them. A kill before the list is written leaves the children as they were (and the
  // id free, its seeding to be finished by the next child added).
  {
    ScopedTo scoped(store, id);
    seedProgress(store);
  }
  all.push_back(child);
  writeList(store, all);
  store.setString(kNextIdKey, std::to_string(id + 1));
  store.flush();
  return {child, ""};
}

ChildChange renameChild(engine::KeyValueStore& store, int id, std::string_view name) {
  std::vector<Child> all = children(store);
  auto it = std::find_if(all.begin(), all.end(), [&](const Child& c) { return c.id == id; });
  if (it == all.end()) return {std::nullopt, "That child is no longer on this device."};
  const NameCheck check = checkChildName(store, name, id);
  if (!check.problem.empty()) return {std::nullopt, check.problem};
  it->name = check.name;
  writeList(store, all);
  store.flush();
  return {*it, ""};
}

ChildChange changeChildPicture(engine::KeyValueStore& store, int id, std::string_view picture) {
  std::vector<Child> all = children(store);
  auto it = std::find_if(all.begin(), all.end(), [&](const Child& c) { return c.id == id; });
  if (it == all.end()) return {std::nullopt, "That child is no longer on this device."};
  const auto pictures = childPictures();
  if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
    return {std::nullopt, "There is no such picture."};
  for (const Child& c : all)
    if (c.id != id && c.picture == picture)
      return {std::nullopt, c.name + " has this picture already. Each child needs a picture of their own."};
  it->picture = std::string(picture);
  writeList(store, all);
  store.flush();
  return {*it, ""};
}

std::string removeChild(engine::KeyValueStore& store, int id) {
  std::vector<Child> all = children(store);
  auto it = std::find_if(all.begin(), all.end(), [&](const Child& c) { return c.id == id; });
  if (it == all.end()) return "That child is no longer on this device.";
  if (all.size() == 1) return "The only child on this device cannot be removed.";
  all.erase(it);
  const bool wasPlaying = currentChild(store).id == id;

  // No host's store can delete a key (and the browser's tabs merge key by key, where a deleted
  // key would come back from another tab), so the child's keys are emptied: an empty value
  // reads as a missing one everywhere. Their id is never given again.
  const engine::KeyScope before = store.scope();
  store.setScope({});
  for (const auto& [key, value] : store.all())
    if (keyOwner(key) == id && !value.empty()) store.setString(key, "");
  store.setString(childKey(id, "Name"), "");
  store.setString(childKey(id, "Picture"), "");
  writeList(store, all);
  if (store.getString(kCurrentKey) == std::to_string(id)) store.setString(kCurrentKey, std::to_string(all.front().id));
  store.setScope(before);
  store.flush();
  if (wasPlaying) playAs(store, all.front());
  return "";
}

ChildChange childNamed(engine::KeyValueStore& store, std::string_view name) {
  const std::string wanted = trimmedName(name);
  const std::vector<Child> all = children(store);
  for (const Child& c : all)
    if (sameName(c.name, wanted)) return {c, ""};
  // A device never played on: the first child is this one.
  const auto keys = store.all();
  if (std::none_of(keys.begin(), keys.end(), [](const auto& kv) { return keyOwner(kv.first) == 1; }) &&
      all.size() == 1 && all[0].id == 1)
    return renameChild(store, 1, name);
  return addChild(store, name);
}

}  // namespace shell
