/*
 * Starts from the store's defaults and overwrites a field only when its trimmed option is usable,
 * so one bad entry leaves the other intact.
 */
#include "app/backup_options.h"

#include <charconv>
#include <string>

namespace zkv::app {
namespace {

// Blank text comes back empty, which ReadBackupSettings takes as not set.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

compare::TBackupSettings ReadBackupSettings(const TIniFile& options) {
  compare::TBackupSettings settings = compare::TBackupSettings::Defaults();
  const std::string folder = Trimmed(options.ReadString("Backups", "Folder", ""));
  if (!folder.empty()) settings.folder = folder;
  // Read as text so that "10 days", "-1" or an overflowing number keeps the default.
  const std::string keep = Trimmed(options.ReadString("Backups", "Keep", ""));
  std::int32_t count = 0;
  const auto [end, error] = std::from_chars(keep.data(), keep.data() + keep.size(), count);
  // Keeping none would leave no way back: such a count is a typing error.
  if (error == std::errc() && end == keep.data() + keep.size() && count > 0) settings.keep = count;
  return settings;
}

}  // namespace zkv::app
