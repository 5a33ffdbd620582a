// Reading a container into the configuration set: a package received from a
// device (ProcessPackage) or a project file (LoadProject). Results reach the
// user through the view: status texts, message boxes, the tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/load_budget.h"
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

// How a device's package is loaded, and why it was refused.
struct TDevicePackageLoad {
  // When not empty, a package whose Sender is another device is ignored too.
  std::string_view deviceId;
  std::size_t limit = kDefaultPackageLimit;
  // What the loaded files may cost (TLoadBudget), and when the load gives up.
  std::size_t modelBytes = TLoadBudget::kDefaultBytes;
  std::optional<TLoadBudget::TClock::time_point> deadline;
  // Why the package was not loaded: set when the result is Refused (as the
  // status bar shows it) or Ignored.
  std::string refusal;
};

// ProcessPackage with its outcome. Only the header is inflated before the
// package is known to be addressed to this tool (and device): a stream for
// someone else costs nothing however far it would inflate.
TPackageResult ProcessDevicePackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                                    std::string_view instanceId, TDevicePackageLoad& load);

// The same for an already decompressed container; `cutAtLimit` tells that
// it is only the first part of a longer one. With a `budget`, a container
// whose files would cost more is refused before anything is emptied, and
// one whose load runs past the budget's deadline is refused and closed;
// `refusal`, when given, receives why the container was refused or ignored.
TPackageResult ProcessContainer(TConfigurationSet& set, IConfigurationView& view, std::string_view container,
                                std::string_view instanceId, bool cutAtLimit = false,
                                std::string_view deviceId = {}, TLoadBudget* budget = nullptr,
                                std::string* refusal = nullptr);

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
