#pragma once
// Several children on one device, each with their own progress in the one store. A child is an
// id, a name and a picture. The first child's keys are the store's keys as they always were;
// a later child's keys carry the prefix "Child<id>:". The store is scoped to the child who
// plays, so every reader and writer of a glyph's keys, the history and the settings works on
// that child's keys unchanged. What belongs to the device (the children themselves, the music
// and sounds) is never prefixed.
//
// A store that never had a second child holds no children keys at all: it is one child,
// "Child 1", and opening it writes nothing. The list is written when a second child is added
// or the first is renamed, in the same transaction as the change.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr int kMostChildren = 12;
inline constexpr std::string_view kFirstChildName = "Child 1";

struct Child {
  int id = 1;
  std::string name;
  std::string picture;  // one of childPictures()
};

// The pictures a child can be shown by, in the order a new child is given the first free one.
std::span<const std::string_view> childPictures();
// The picture's file among the assets.
std::string childPictureFile(std::string_view picture);

// The prefix of a child's keys: none for the first child.
std::string childKeyPrefix(int id);
// The child whose key this is (the first child's for a key without a prefix); none for a key
// of the device.
std::optional<int> keyOwner(std::string_view key);
// The keys every child shares: the children's own keys and the per-device settings.
bool isDeviceKey(std::string_view key);

// Every child, in the order they were added; one ("Child 1") on a store that never had more.
std::vector<Child> children(const engine::KeyValueStore& store);
// The child the store is scoped to.
Child currentChild(const engine::KeyValueStore& store);
// The child chosen last (kept across launches once there are two); the first when none is.
Child lastChosenChild(const engine::KeyValueStore& store);

// The name the grown-ups' pages put at their top: the playing child's with two or more
// children, none with one (whose pages stay as they always were).
std::string nameForGrownUps(const engine::KeyValueStore& store);

// Scopes the store to the child, seeds the child's progress as a first launch does (nothing
// when it is seeded) and, with two or more children, keeps the choice for the next launch.
void playAs(engine::KeyValueStore& store, const Child& child);

// Whether a name can be a new child's (or a child's new name), and the trimmed name. The
// problem is a sentence a grown-up understands; `renaming` is the child whose name may stay.
struct NameCheck {
  std::string name;     // trimmed
  std::string problem;  // empty when the name is good
};
NameCheck checkChildName(const engine::KeyValueStore& store, std::string_view name,
                         std::optional<int> renaming = std::nullopt);

struct ChildChange {
  std::optional<Child> child;  // the child as stored, when the change was made
  std::string problem;         // why it was refused (nothing stored then)
};
// Adds a child with the first picture no child has, seeded as on a first launch, in one
// transaction with its place in the list. The store stays scoped to the child who plays.
ChildChange addChild(engine::KeyValueStore& store, std::string_view name);
ChildChange renameChild(engine::KeyValueStore& store, int id, std::string_view name);
ChildChange changeChildPicture(engine::KeyValueStore& store, int id, std::string_view picture);
// Takes the child and their progress out of the store; the last child cannot be removed. When
// the child was playing, the first child left plays.
std::string removeChild(engine::KeyValueStore& store, int id);

// The child of this name, added when there is none (the hosts' --child); on a store no child
// has played on yet, the first child takes the name. A problem instead when no such child can
// be added.
ChildChange childNamed(engine::KeyValueStore& store, std::string_view name);

}  // namespace shell
