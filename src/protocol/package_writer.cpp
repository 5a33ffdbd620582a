#include "protocol/package_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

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

std::string BuildProject(TConfigurationSet& set) {
  if (set.Files().empty()) return {};
  PackageHeader header;
  header.FileCount = static_cast<std::int32_t>(set.Files().size());
  header.ImageCount = 1;
  // The rules go in whatever their name: a project without them cannot be read back.
  header.RulesMarker = set.Rules() != nullptr ? PackageHeader::kRulesFollow : PackageHeader::kNoRules;
  std::ostringstream out;
  WriteHeader(out, header);
  if (set.Rules() != nullptr) set.Rules()->SaveToStream(out, true);
  WriteFiles(out, set);
  const std::string_view picture = IconStripPng();
  out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
  return std::move(out).str();
}

std::optional<std::string> SaveProject(TConfigurationSet& set, const std::string& fileName) {
  if (set.Files().empty()) return std::nullopt;
  const std::string bytes = BuildProject(set);
  errno = 0;
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) return "cannot write " + fileName + ": " + std::strerror(errno != 0 ? errno : EIO);
  return std::nullopt;
}

}  // namespace zkv
