#include "shell/handwriting_model.h"

#include "shell/game_settings.h"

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

}  // namespace shell
