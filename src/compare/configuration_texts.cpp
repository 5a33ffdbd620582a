#include "compare/configuration_texts.h"

#include "protocol/configuration_set.h"

namespace zkv::compare {

TConfigurationTexts TextsOf(TConfigurationSet& set) {
  TConfigurationTexts texts;
  if (set.Rules() != nullptr) texts.rules = set.Rules()->PreservedText();
  texts.files.reserve(set.Files().size());
  for (const auto& file : set.Files()) texts.files.push_back(TFileText{file->FileName(), file->PreservedText()});
  return texts;
}

}  // namespace zkv::compare
