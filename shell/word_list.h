#pragma once
// The words a child can write, in the order the words grid shows them: the child's own name
// (when it can be a word board), the first words (tools/assetgen/words.txt), then the words the
// grown-ups added for this child. The grown-ups' words are kept per child under
// "WordList_Own", one word a line; a stored list that cannot be read as such is kept aside
// under "WordList_Own_SetAside" (nothing is lost) and the words in it that are good stay.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr size_t kMostOwnWords = 20;
inline constexpr std::string_view kOwnWordsKey = "WordList_Own";
inline constexpr std::string_view kOwnWordsSetAsideKey = "WordList_Own_SetAside";

// The first words, from the generated table.
std::span<const std::string_view> firstWords();

enum class WordSource { Name, First, Own };
struct ListedWord {
  std::string word;
  WordSource source;
};

// The child's name, the first words and the grown-ups' words, each word once.
std::vector<ListedWord> wordList(const engine::KeyValueStore& store);

// The child's name as a word board shows it, when it can be one.
std::optional<std::string> nameWord(const engine::KeyValueStore& store);

// The grown-ups' words as stored, good ones only, at most kMostOwnWords.
std::vector<std::string> ownWords(const engine::KeyValueStore& store);
// The same, and a stored list that is not clean is set aside, logged and rewritten with its
// good words (one flush). Screens that show the list call this once when they open.
std::vector<std::string> tidyOwnWords(engine::KeyValueStore& store);

// Adds a grown-up's word (trimmed) to the current child's list, or says why not: a word no
// board can be, one already in the list, or a full list. Nothing is stored when refused.
struct WordChange {
  std::string word;     // trimmed
  std::string problem;  // empty when stored
};
WordChange addOwnWord(engine::KeyValueStore& store, std::string_view word);
// Takes the word out of the current child's list (its stars stay, should it come back).
void removeOwnWord(engine::KeyValueStore& store, std::string_view word);

}  // namespace shell
