#include "cli/pulled_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "compare/content_hash.h"
#include "protocol/configuration_set.h"
#include "protocol/file_set_writer.h"

namespace zkv::cli {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadRegularFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The configuration files of the folder, as a folder load finds them, that
// the device did not send.
std::vector<std::string> StaleFiles(const fs::path& folder, const std::set<std::string>& incoming) {
  std::vector<std::string> stale;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const fs::file_status status = it->symlink_status(typeError);
    // A link is read by a folder load as the file it points to: it goes too, the file it points to stays.
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) continue;
    const std::string name = it->path().filename().string();
    if (it->path().extension() == ".yaml" && !incoming.contains(name)) stale.push_back(name);
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

// Whether the folder's file `name` may be replaced by `incoming` (removed
// when null): it is absent, already holds those bytes, or holds what the last
// pull wrote.
bool MayReplace(const fs::path& folder, const std::string& name, const std::string* incoming,
                const TDeviceFolderRecord& last) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(folder / name, ec);
  if (!fs::exists(status)) return true;
  // A link or a folder is nothing a pull wrote.
  if (!fs::is_regular_file(status)) return false;
  const std::optional<std::string> bytes = ReadRegularFile(folder / name);
  if (!bytes) return false;
  if (incoming != nullptr && *bytes == *incoming) return true;
  const auto recorded = last.files.find(name);
  return recorded != last.files.end() && recorded->second == compare::ContentHash(*bytes);
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

std::optional<std::string> SavePull(TConfigurationSet& set, const fs::path& folder, TDeviceFolderRecord record,
                                    bool force, std::vector<std::string>& removed) {
  removed.clear();
  std::error_code ec;
  // A link planted in place of the folder would take the files elsewhere.
  if (fs::is_symlink(folder, ec)) return folder.string() + " is a symbolic link: nothing written";
  std::vector<TFolderFile> files;
  if (auto error = set.FolderFiles(true, files)) return error;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return "cannot create the folder " + folder.string();

  TDeviceFolderRecord last;
  // A device.json of an older pull names the device but no file.
  const bool recorded = !ReadDeviceRecord(folder, last) && !last.files.empty();
  std::set<std::string> incoming;
  for (const TFolderFile& file : files) incoming.insert(file.name);
  const std::vector<std::string> stale = StaleFiles(folder, incoming);
  if (!force) {
    std::vector<std::string> changed;
    for (const TFolderFile& file : files) {
      if (!MayReplace(folder, file.name, &file.bytes, last)) changed.push_back(file.name);
    }
    for (const std::string& name : stale) {
      if (!MayReplace(folder, name, nullptr, last)) changed.push_back(name);
    }
    if (!changed.empty()) {
      std::sort(changed.begin(), changed.end());
      return (recorded ? folder.string() + ": changed since the last pull: "
                       : folder.string() + " holds files that differ from the device's and no record of a pull: ") +
             JoinNames(changed) + "; nothing written, --force replaces them";
    }
  }

  TFileSetWriter writer(folder);
  record.files.clear();
  for (const TFolderFile& file : files) {
    if (auto error = writer.Stage(file.name, file.bytes)) return error;
    record.files[file.name] = compare::ContentHash(file.bytes);
  }
  if (auto error = writer.Stage(kDeviceRecordFile, DeviceRecordText(record))) return error;
  for (const std::string& name : stale) writer.StageRemoval(name);
  if (auto error = writer.Commit()) return error;
  removed = stale;
  return std::nullopt;
}

}  // namespace zkv::cli
