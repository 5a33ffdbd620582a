#include "compare/configuration_texts.h"

#include <utility>

#include "protocol/configuration_set.h"
#include "protocol/package_writer.h"

namespace zkv::compare {

TConfigurationTexts TextsOf(TConfigurationSet& set) {
  TConfigurationTexts texts;
  std::vector<TOutgoingFile> files = OutgoingFiles(set);
  texts.files.reserve(files.size());
  // The record's directory only says where the sender read the file: no part of the configuration.
  for (TOutgoingFile& file : files) texts.files.push_back(TFileText{std::move(file.name), std::move(file.bytes)});
  return texts;
}

std::string RulesTextOf(TConfigurationSet& set) {
  return set.Rules() != nullptr ? set.Rules()->PreservedText() : std::string();
}

TDeviceConfiguration DeviceConfigurationOf(TConfigurationSet& set) { return {TextsOf(set), RulesTextOf(set)}; }

}  // namespace zkv::compare
