// Reading a container into the configuration set: a package received from a
// device (ProcessPackage) or a project file (LoadProject). Results reach the
// user through the view: status texts, message boxes, the tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/package_compression.h"

namespace zkv {

class IConfigurationView;
class TConfigurationSet;

inline constexpr std::string_view kCorruptedText = "Error data corrupted.";
inline constexpr std::string_view kProcessingText = "Processing data...";
inline constexpr std::string_view kProgramCaption = "ZKV Configurator";

// What became of a received package.
enum class TPackageResult {
  NotCompressed,  // not a zlib stream: no package at all
  Ignored,        // not for us, from us, or not from the expected device: nothing changed
  Refused,        // for us but unusable (newer version, bad names): nothing changed
  Damaged,        // loaded as far as it was intact; the status bar says so
  Loaded,         // every record loaded
};

// Decompresses `compressed` (at most `limit` bytes) and loads the package if
// it is meant for this tool (`instanceId`). False only when the bytes are not
// a zlib stream at all; the receiver acknowledges every stream that is.
// A package for another tool, our own package heard back, a newer version or
// files with unusable names leave the loaded configuration untouched.
bool ProcessPackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                    std::string_view instanceId, std::size_t limit = kDefaultPackageLimit);

// ProcessPackage with its outcome; when `deviceId` is not empty, a package
// whose Sender is another device is ignored too.
TPackageResult ProcessDevicePackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                                    std::string_view instanceId, std::string_view deviceId,
                                    std::size_t limit = kDefaultPackageLimit);

// The same for an already decompressed container; `cutAtLimit` tells that
// it is only the first part of a longer one.
TPackageResult ProcessContainer(TConfigurationSet& set, IConfigurationView& view, std::string_view container,
                                std::string_view instanceId, bool cutAtLimit = false,
                                std::string_view deviceId = {});

// Reads a project file: the configuration is emptied, then the header, the
// rules, the validator and every file are loaded and their trees built. An
// error text, with nothing changed, when the file cannot be read; problems of
// its content are shown by the view. A file longer than `limit` is read only
// up to it and counts as damaged.
std::optional<std::string> LoadProject(TConfigurationSet& set, IConfigurationView& view, const std::string& fileName,
                                       std::size_t limit = kDefaultPackageLimit);

// LoadProject on the bytes of the file.
void LoadProjectBytes(TConfigurationSet& set, IConfigurationView& view, std::string_view bytes,
                      bool cutAtLimit = false);

}  // namespace zkv
