#pragma once
// A child's name as a grown-up types it: trimmed, 1 to 24 characters on one line, in letters
// the game's font can show. The problems are sentences a grown-up understands.
#include <string>
#include <string_view>

namespace shell {

inline constexpr size_t kLongestChildName = 24;  // characters, not bytes

// The name without the spaces (of any script) around it.
std::string trimmedName(std::string_view name);

// Empty when the name, trimmed, can be shown under a child's picture; else why not.
std::string nameProblem(std::string_view name);

// Whether two names would be taken for the same child (letters of any case alike).
bool sameName(std::string_view a, std::string_view b);

}  // namespace shell
