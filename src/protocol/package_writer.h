// Writing the loaded configuration as a container: a package for a device
// (BuildPackage; the caller compresses it) or a project file (SaveProject).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

class TConfigurationSet;

// One configuration file as a send carries it: its record's name and
// directory, and the bytes of its text.
struct TOutgoingFile {
  std::string name;
  std::string directory;
  std::string bytes;
};

// What a send of `set` carries, file by file in the order sent: each file
// as it was read, with only the engineer's changes written anew (a device
// reads back what it wrote). Never the rules. Every comparison with what a
// device has starts from this, so what is compared is what is sent.
std::vector<TOutgoingFile> OutgoingFiles(TConfigurationSet& set);

// The container for sending: the header (from `instanceId` to `deviceId`)
// and one record per file of OutgoingFiles; no rules, picture or commands.
// Empty when no configuration file is loaded.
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
