// TBackupStore: every configuration downloaded from a device, and every one
// about to be sent, kept as a project file under <folder>/<MAC>/ — the way
// back when a sent configuration turns out wrong.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/mac_address.h"

namespace zkv {
class TConfigurationSet;
class IConfigurationView;
}  // namespace zkv

namespace zkv::compare {

enum class TBackupKind { Downloaded, Sent };
std::string_view KindWord(TBackupKind kind);  // "downloaded" / "sent"

struct TBackupSettings {
  // Default $XDG_DATA_HOME/zkv-configurator/backups, else ~/.local/share/zkv-configurator/backups.
  std::filesystem::path folder;
  std::int32_t keep = 100;
  static TBackupSettings Defaults();
};

struct TBackupEntry {
  std::string device;           // the folder name: FolderNameOf(mac)
  std::string time;             // "2026-12-16T10-41-07Z"
  TBackupKind kind;
  std::filesystem::path file;   // "<folder>/<device>/2026-12-16T10-41-07Z-downloaded.quilm"
  std::uintmax_t size = 0;
  bool damaged = false;         // does not read as a project
};

struct TBackupResult {
  std::optional<std::filesystem::path> written;  // nullopt when skipped or failed
  bool unchanged = false;                        // a download equal to the newest backup: not stored again
  std::optional<std::string> error;              // why it could not be written (folder not writable, ...)
};

class TBackupStore {
 public:
  explicit TBackupStore(TBackupSettings settings);

  // Stores `set` as a project file (BuildProject: rules included), named by
  // `now` in UTC, then removes the oldest beyond `keep`. A Downloaded equal in
  // content to the newest backup of the device is skipped.
  TBackupResult Store(const TMacAddress& mac, TBackupKind kind, TConfigurationSet& set,
                      std::chrono::system_clock::time_point now);
  // Newest first; every device when `mac` is not given.
  std::vector<TBackupEntry> List(std::optional<TMacAddress> mac = std::nullopt) const;
  // A backup by full path or by its listed file name ("2026-...-sent.quilm"); nullopt when none.
  std::optional<TBackupEntry> Find(std::string_view pathOrName, std::optional<TMacAddress> mac) const;

  const TBackupSettings& Settings() const noexcept { return settings_; }

 private:
  TBackupSettings settings_;
};

// Loads a backup (a project file) into `set`; "Error data corrupted." for a
// damaged one, the set closed then.
std::optional<std::string> LoadBackup(const std::filesystem::path& file, TConfigurationSet& set,
                                      IConfigurationView& view);
// The MAC a backup belongs to: its folder's name, nullopt when that is not a formatted MAC.
std::optional<TMacAddress> MacOfBackup(const std::filesystem::path& file);

}  // namespace zkv::compare
