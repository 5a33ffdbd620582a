// TDeviceFolder: the configuration a simulated device serves, kept in a
// folder: the rules file "configurator.yaml", every other "*.yaml" file (in
// name order), an optional icon strip "icons.png" and an optional
// "commands.txt" with one device command per line ("caption<TAB>command").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_record.h"

namespace zkv::devsim {

inline constexpr std::string_view kIconsFileName = "icons.png";
inline constexpr std::string_view kCommandsFileName = "commands.txt";

struct TReceivedFile {
  std::string name;
  std::string text;
};

class TDeviceFolder {
 public:
  explicit TDeviceFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& Path() const { return folder_; }
  // The icon strip's bytes; nothing when the folder has none.
  std::optional<std::string> Icons() const;
  std::vector<TCommandsForExecutor> Commands() const;

  // The compressed package a device sends: header from `deviceId` to
  // `toolId`, the rules record, one record per configuration file with its
  // bytes as they are on disk, the records of `extraFiles` and the device
  // commands. An error text when the folder cannot be read.
  std::optional<std::string> BuildPackage(const std::string& deviceId, const std::string& toolId,
                                          const std::vector<TReceivedFile>& extraFiles, std::string& package) const;

  // Reads a package sent by a tool to `deviceId`; nothing (and `error` set)
  // when it is not one, is for another device, or names files unsafely.
  std::optional<std::vector<TReceivedFile>> ReadPackage(std::string_view compressed, const std::string& deviceId,
                                                        std::string& error) const;

  // Replaces each file in the folder: written beside it, then renamed over
  // it, so a reader sees the old file or the new one, never a part.
  std::optional<std::string> WriteFiles(const std::vector<TReceivedFile>& files) const;

 private:
  std::filesystem::path folder_;
};

// The folder of one device among many: `shared`/device-<MAC, '-' between the
// bytes>, filled with a copy of the files of `shared` when it does not exist
// yet, so a restarted simulator keeps what was applied. Nothing (and `error`
// set) when it cannot be made.
std::optional<TDeviceFolder> OwnCopy(const std::filesystem::path& shared, std::string_view mac, std::string& error);

}  // namespace zkv::devsim
