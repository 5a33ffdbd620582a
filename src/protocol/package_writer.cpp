#include "protocol/package_writer.h"

#include <filesystem>
#include <sstream>

#include "model/atomic_file_write.h"
#include "protocol/configuration_set.h"
#include "protocol/icon_strip.h"
#include "protocol/package_header.h"

namespace zkv {

namespace {

void WriteHeader(std::ostream& out, const PackageHeader& header) {
  const auto bytes = header.Encode();
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFiles(std::ostream& out, TConfigurationSet& set) {
  for (const auto& file : set.Files()) file->SaveToStream(out, true);
}

}  // namespace

std::string BuildPackage(TConfigurationSet& set, std::string_view instanceId, std::string_view deviceId) {
  if (set.Files().empty()) return {};
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.RulesMarker = PackageHeader::kNoRules;
  header.Sender = std::string(instanceId);
  header.Recipient = std::string(deviceId);
  std::ostringstream out;
  WriteHeader(out, header);
  WriteFiles(out, set);
  return std::move(out).str();
}

void WriteProject(TConfigurationSet& set, std::ostream& out) {
  if (set.Files().empty()) return;
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.ImageCount = 1;
  // The rules go in whatever their name: a project without them cannot be read back.
  header.RulesMarker = set.Rules() != nullptr ? PackageHeader::kRulesFollow : PackageHeader::kNoRules;
  WriteHeader(out, header);
  if (set.Rules() != nullptr) set.Rules()->SaveToStream(out, true);
  WriteFiles(out, set);
  const std::string_view picture = IconStripPng();
  out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
}

std::string BuildProject(TConfigurationSet& set) {
  std::ostringstream out;
  WriteProject(set, out);
  return std::move(out).str();
}

std::optional<std::string> SaveProject(TConfigurationSet& set, const std::string& fileName) {
  if (set.Files().empty()) return std::nullopt;
  return WriteFileAtomically(std::filesystem::path(fileName), BuildProject(set));
}

}  // namespace zkv
