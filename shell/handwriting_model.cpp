#include "shell/handwriting_model.h"

#include "shell/game_settings.h"

#include "platform/base/log.h"

namespace shell {

const HandwritingModel* handwritingModelNamed(std::string_view id) {
  for (const HandwritingModel& model : handwritingModels())
    if (id == model.id) return &model;
  return nullptr;
}

const HandwritingModel& nextHandwritingModel(const HandwritingModel& model) {
  const auto models = handwritingModels();
  for (size_t i = 0; i + 1 < models.size(); ++i)
    if (&models[i] == &model) return models[i + 1];
  return models.front();
}

std::optional<std::string> lettersNamed(std::string_view name) {
  if (handwritingModelNamed(name)) return std::string(name);
  return std::nullopt;
}

std::string lettersAskedFor(std::string_view name) {
  if (name.empty()) return {};
  if (auto letters = lettersNamed(name)) return *letters;
  // Outside input: shown short and printable, on one line.
  std::string shown;
  for (char c : name.substr(0, 40)) shown += (c >= ' ' && c <= '~') ? c : '?';
  if (name.size() > 40) shown += "...";
  engine::log("letters: no handwriting model \"%s\"; the default (%s)", shown.c_str(), handwritingModels().front().id);
  return {};
}

}  // namespace shell
