#include "protocol/package_writer.h"

#include <filesystem>
#include <vector>

#include "model/atomic_file_write.h"
#include "model/file_record.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"
#include "protocol/file_name_check.h"
#include "protocol/icon_strip.h"
#include "protocol/package_header.h"

namespace zkv {

namespace {

void AppendHeader(std::string& out, const PackageHeader& header) {
  const auto bytes = header.Encode();
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The texts a device or a project gets: each file as it was read, with only
// the engineer's changes written anew (a device reads back what it wrote).
// They are made first, so that the container is written into room made once:
// a few megabytes copied as a stream grows would be copied again at each doubling.
struct SavedTexts {
  std::string rules;
  std::vector<std::string> files;
  std::size_t size = PackageHeader::kSize;
};

SavedTexts SaveAll(TConfigurationSet& set, bool withRules) {
  SavedTexts texts;
  if (withRules) {
    texts.rules = set.Rules()->PreservedText();
    texts.size += FileRecordHeader::kSize + texts.rules.size();
  }
  texts.files.reserve(set.Files().size());
  for (const auto& file : set.Files()) {
    texts.files.push_back(file->PreservedText());
    texts.size += FileRecordHeader::kSize + texts.files.back().size();
  }
  return texts;
}

void AppendRecord(std::string& out, const TYAMLFile& file, const std::string& text) {
  AppendFileRecordHeader(out, file.FileName(), file.Directory(), text.size());
  out.append(text);
}

void AppendFiles(std::string& out, TConfigurationSet& set, const SavedTexts& texts) {
  for (std::size_t i = 0; i < set.Files().size(); ++i) AppendRecord(out, *set.Files()[i], texts.files[i]);
}

}  // namespace

std::string BuildPackage(TConfigurationSet& set, std::string_view instanceId, std::string_view deviceId) {
  if (set.Files().empty()) return {};
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.RulesMarker = PackageHeader::kNoRules;
  header.Sender = std::string(instanceId);
  header.Recipient = std::string(deviceId);
  const SavedTexts texts = SaveAll(set, false);
  std::string out;
  out.reserve(texts.size);
  AppendHeader(out, header);
  AppendFiles(out, set, texts);
  return out;
}

std::string BuildProject(TConfigurationSet& set) {
  if (set.Files().empty()) return {};
  // The rules go in whatever their name: a project without them cannot be read back.
  const bool withRules = set.Rules() != nullptr;
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.ImageCount = 1;
  header.RulesMarker = withRules ? PackageHeader::kRulesFollow : PackageHeader::kNoRules;
  const std::string_view picture = IconStripPng();
  const SavedTexts texts = SaveAll(set, withRules);
  std::string out;
  out.reserve(texts.size + picture.size());
  AppendHeader(out, header);
  if (withRules) AppendRecord(out, *set.Rules(), texts.rules);
  AppendFiles(out, set, texts);
  out.append(picture);
  return out;
}

std::optional<std::string> SaveProject(TConfigurationSet& set, const std::string& fileName) {
  if (set.Files().empty()) return std::nullopt;
  // A name cut to its record's field would read back as another file, or as a duplicate.
  std::vector<std::string> names;
  if (set.Rules() != nullptr) names.push_back(set.Rules()->FileName());
  for (const auto& file : set.Files()) names.push_back(file->FileName());
  if (auto error = CheckRecordFileNames(names)) return error;
  return WriteFileAtomically(std::filesystem::path(fileName), BuildProject(set));
}

}  // namespace zkv
