#include "shell/word_list.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/store/key_value_store.h"
#include "shell/child_names.h"
#include "shell/children.h"
#include "shell/word_record.h"

namespace shell {

namespace {

// Twenty words of twelve letters with their line breaks fit many times over; a longer value
// is not a list the corner wrote, and is read no further than this.
constexpr size_t kMostListBytes = 2048;

bool listed(const std::vector<std::string>& words, std::string_view word) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return sameName(w, word); });
}

struct ReadList {
  std::vector<std::string> words;  // the good ones, in order
  std::string stored;              // as read (at most kMostListBytes)
  bool clean = true;               // every line a good word, each once, no more than the most
};

ReadList readList(const engine::KeyValueStore& store) {
  ReadList list;
  list.stored = store.getString(kOwnWordsKey, kMostListBytes);
  if (list.stored.size() >= kMostListBytes) list.clean = false;
  for (size_t at = 0; at < list.stored.size();) {
    const size_t end = std::min(list.stored.find('\n', at), list.stored.size());
    const std::string_view line = std::string_view(list.stored).substr(at, end - at);
    at = end + 1;
    if (wordProblem(line) || wordTrimmed(line) != line || listed(list.words, line) ||
        list.words.size() >= kMostOwnWords) {
      list.clean = false;
      continue;
    }
    list.words.emplace_back(line);
  }
  if (!list.stored.empty() && list.stored.back() == '\n') list.clean = false;
  return list;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : "\n") + w;
  return text;
}

}  // namespace

std::optional<std::string> nameWord(const engine::KeyValueStore& store) {
  std::string name(wordTrimmed(currentChild(store).name));
  if (wordProblem(name)) return std::nullopt;
  return name;
}

std::vector<std::string> ownWords(const engine::KeyValueStore& store) { return readList(store).words; }

std::vector<std::string> tidyOwnWords(engine::KeyValueStore& store) {
  ReadList list = readList(store);
  if (list.clean) return list.words;
  engine::log("words: the grown-ups' word list could not be read as it was; kept aside under %s, %zu good words kept",
              std::string(kOwnWordsSetAsideKey).c_str(), list.words.size());
  store.setString(kOwnWordsSetAsideKey, list.stored);
  store.setString(kOwnWordsKey, joined(list.words));
  store.flush();
  return list.words;
}

std::vector<ListedWord> wordList(const engine::KeyValueStore& store) {
  std::vector<ListedWord> all;
  auto add = [&](std::string_view word, WordSource source) {
    // A name or a grown-up's word that is also a first word is shown once, in its first place.
    if (std::none_of(all.begin(), all.end(), [&](const ListedWord& w) { return w.word == word; }))
      all.push_back({std::string(word), source});
  };
  if (const auto name = nameWord(store)) add(*name, WordSource::Name);
  for (std::string_view word : firstWords()) add(word, WordSource::First);
  for (const std::string& word : ownWords(store)) add(word, WordSource::Own);
  return all;
}

WordChange addOwnWord(engine::KeyValueStore& store, std::string_view typed) {
  WordChange change{std::string(wordTrimmed(typed)), {}};
  // Only spaces has a reason of its own, which the trimmed word would lose.
  if (const auto problem = wordProblem(change.word.empty() ? typed : std::string_view(change.word))) {
    change.problem = *problem;
    return change;
  }
  std::vector<std::string> words = tidyOwnWords(store);
  const auto first = firstWords();
  if (listed(words, change.word) || std::find(first.begin(), first.end(), change.word) != first.end()) {
    change.problem = "\"" + change.word + "\" is in the list already.";
    return change;
  }
  if (words.size() >= kMostOwnWords) {
    change.problem = "A child can have at most " + std::to_string(kMostOwnWords) +
                     " words of your own. Remove one before adding another.";
    return change;
  }
  words.push_back(change.word);
  store.setString(kOwnWordsKey, joined(words));
  store.flush();
  return change;
}

void removeOwnWord(engine::KeyValueStore& store, std::string_view word) {
  std::vector<std::string> words = tidyOwnWords(store);
  const auto at = std::find(words.begin(), words.end(), word);
  if (at == words.end()) return;
  words.erase(at);
  store.setString(kOwnWordsKey, joined(words));
  store.flush();
}

}  // namespace shell
