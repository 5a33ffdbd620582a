/*
 * Probes the disk through the error_code overloads, so a failed check counts as absent instead of
 * throwing.
 */
#include "app/app_data_folder.h"

#include <system_error>

namespace zkv::app {

namespace fs = std::filesystem;

std::filesystem::path FindAppDataFolder(const fs::path& programFolder) {
  std::error_code error;
  if (fs::is_regular_file(programFolder / "options.conf", error) || fs::is_directory(programFolder / "lang", error)) {
    return programFolder;
  }
  // Resolved as text alone: /usr/bin becomes /usr/share/zkv-configurator.
  const fs::path shared = (programFolder / ".." / "share" / "zkv-configurator").lexically_normal();
  if (fs::is_directory(shared, error)) return shared;
  return programFolder;
}

}  // namespace zkv::app
