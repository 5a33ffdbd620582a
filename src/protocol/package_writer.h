// Writing the loaded configuration as a container: a package for a device
// (BuildPackage; the caller compresses it) or a project file (SaveProject).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zkv {

class TConfigurationSet;

// The container for sending: the header (from `instanceId` to `deviceId`)
// and one record per configuration file with freshly generated text; no
// rules, picture or commands. Empty when no configuration file is loaded.
std::string BuildPackage(TConfigurationSet& set, std::string_view instanceId, std::string_view deviceId);

// The bytes of a project file: header, the rules record whenever rules are
// loaded, every configuration file and the icon strip as the picture.
// Nothing when no configuration file is loaded.
std::string BuildProject(TConfigurationSet& set);

// Writes BuildProject to `fileName`, replacing it only once the whole project
// is written. With no configuration file loaded nothing is written and no file
// is created (an existing one stays). An error text (with the system's
// reason) when the file cannot be written, or when a file name is longer than
// a record holds (RecordFileNameError); the previous file is kept then.
std::optional<std::string> SaveProject(TConfigurationSet& set, const std::string& fileName);

}  // namespace zkv
