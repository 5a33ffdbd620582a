/*
 * Turns the loaded configuration into one contiguous run of bytes: a header of fixed size, then
 * records placed back to back. Both builders take the texts through OutgoingFiles, reserve the
 * total size and append in the order the header announces. SaveProject checks the names first,
 * then passes the built bytes to an atomic file write. With no configuration file loaded nothing
 * is produced, even when rules are loaded.
 */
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

// The record header carries the byte count of the text, so the text must follow at once and
// unchanged.
void AppendRecord(std::string& out, const std::string& name, const std::string& directory, const std::string& text) {
  AppendFileRecordHeader(out, name, directory, text.size());
  out.append(text);
}

// The container is written into room made once: a few megabytes copied as a
// stream grows would be copied again at each doubling.
std::size_t RecordsSize(const std::vector<TOutgoingFile>& files) {
  // Files of 100 and 50 bytes give 2 * FileRecordHeader::kSize + 150. The sum only feeds reserve,
  // so a wrong one would cost a reallocation, not bytes.
  std::size_t size = 0;
  for (const TOutgoingFile& file : files) size += FileRecordHeader::kSize + file.bytes.size();
  return size;
}

void AppendFiles(std::string& out, const std::vector<TOutgoingFile>& files) {
  for (const TOutgoingFile& file : files) AppendRecord(out, file.name, file.directory, file.bytes);
}

}  // namespace

std::vector<TOutgoingFile> OutgoingFiles(TConfigurationSet& set) {
  std::vector<TOutgoingFile> files;
  files.reserve(set.Files().size());
  for (const auto& file : set.Files()) files.push_back({file->FileName(), file->Directory(), file->PreservedText()});
  return files;
}

std::string BuildPackage(TConfigurationSet& set, std::string_view instanceId, std::string_view deviceId) {
  if (set.Files().empty()) return {};
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.RulesMarker = PackageHeader::kNoRules;
  header.Sender = std::string(instanceId);
  header.Recipient = std::string(deviceId);
  const std::vector<TOutgoingFile> files = OutgoingFiles(set);
  std::string out;
  out.reserve(PackageHeader::kSize + RecordsSize(files));
  AppendHeader(out, header);
  AppendFiles(out, files);
  return out;
}

std::string BuildProject(TConfigurationSet& set) {
  if (set.Files().empty()) return {};
  // The rules go in whatever their name: a project without them cannot be read back.
  const bool withRules = set.Rules() != nullptr;
  PackageHeader header;
  // The rules record is not counted here; RulesMarker announces it. With rules and three files the
  // count is 3, though four records follow.
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.ImageCount = 1;
  header.RulesMarker = withRules ? PackageHeader::kRulesFollow : PackageHeader::kNoRules;
  const std::string_view picture = IconStripPng();
  const std::string rules = withRules ? set.Rules()->PreservedText() : std::string();
  const std::vector<TOutgoingFile> files = OutgoingFiles(set);
  std::string out;
  out.reserve(PackageHeader::kSize + (withRules ? FileRecordHeader::kSize + rules.size() : 0) + RecordsSize(files) +
              picture.size());
  AppendHeader(out, header);
  // The rules come directly after the header, ahead of the counted files, and the picture closes
  // the container.
  if (withRules) AppendRecord(out, set.Rules()->FileName(), set.Rules()->Directory(), rules);
  AppendFiles(out, files);
  out.append(picture);
  return out;
}

std::optional<std::string> SaveProject(TConfigurationSet& set, const std::string& fileName) {
  // This is the same result as a successful write, so the caller cannot tell the two apart by it.
  if (set.Files().empty()) return std::nullopt;
  // A name cut to its record's field would read back as another file, or as a duplicate.
  std::vector<std::string> names;
  if (set.Rules() != nullptr) names.push_back(set.Rules()->FileName());
  for (const auto& file : set.Files()) names.push_back(file->FileName());
  // Checked before anything is built or opened, so a refused name leaves the disk untouched.
  if (auto error = CheckRecordFileNames(names)) return error;
  return WriteFileAtomically(std::filesystem::path(fileName), BuildProject(set));
}

}  // namespace zkv
