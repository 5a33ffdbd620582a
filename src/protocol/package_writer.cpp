#include "protocol/package_writer.h"

#include <filesystem>
#include <vector>

#include "model/atomic_file_write.h"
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

// Every text is generated first, so that the container is written into room
// made once: a few megabytes copied as a stream grows would be copied again
// at each doubling.
std::size_t GenerateAll(TConfigurationSet& set, bool withRules) {
  std::size_t size = PackageHeader::kSize;
  if (withRules) {
    set.Rules()->Generate();
    size += set.Rules()->RecordSize();
  }
  for (const auto& file : set.Files()) {
    file->Generate();
    size += file->RecordSize();
  }
  return size;
}

void AppendFiles(std::string& out, TConfigurationSet& set) {
  for (const auto& file : set.Files()) file->AppendRecord(out);
}

}  // namespace

std::string BuildPackage(TConfigurationSet& set, std::string_view instanceId, std::string_view deviceId) {
  if (set.Files().empty()) return {};
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.RulesMarker = PackageHeader::kNoRules;
  header.Sender = std::string(instanceId);
  header.Recipient = std::string(deviceId);
  std::string out;
  out.reserve(GenerateAll(set, false));
  AppendHeader(out, header);
  AppendFiles(out, set);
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
  std::string out;
  out.reserve(GenerateAll(set, withRules) + picture.size());
  AppendHeader(out, header);
  if (withRules) set.Rules()->AppendRecord(out);
  AppendFiles(out, set);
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
