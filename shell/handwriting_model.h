#pragma once
// The handwriting models a school may teach (print, a slanted print, cursive, ...): data of the
// family table, the default first. A family names the models with which the home screen
// offers it; the parents' corner chooses one.
#include <span>
#include <string_view>

namespace shell {

struct HandwritingModel {
  const char* id;          // "print", as hosts and the store name it
  const char* label;       // as the parents' corner shows it
  const char* shortLabel;  // on the small screen class, where the text is larger
};

// Every model, in the table's order; the first is the default.
std::span<const HandwritingModel> handwritingModels();
// The model of an id; null for any name no model has.
const HandwritingModel* handwritingModelNamed(std::string_view id);
// The model after this one, the first after the last: the corner's button steps through them.
const HandwritingModel& nextHandwritingModel(const HandwritingModel& model);

}  // namespace shell
