/*
 * Plays the device's side of the file exchange from an ordinary folder. BuildPackage packs the
 * rules file, the other YAML files, extra files from the caller and the commands into one
 * compressed container. ReadPackage takes such a container apart and checks it, and WriteFiles
 * then stores the files it returned. The two package methods must agree on the order of the
 * records and on what the file count covers. OwnCopy gives a simulated device a folder of its own,
 * filled from a shared one.
 */
#include "devsim/device_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/atomic_file_write.h"
#include "model/file_record.h"
#include "protocol/container_reader.h"
#include "protocol/file_name_check.h"
#include "protocol/package_compression.h"
#include "protocol/package_header.h"

namespace zkv::devsim {

namespace {

// Handled apart from the other files in both directions: BuildPackage sends it as the first
// record, and ReadPackage refuses a package that lists it among its files.
constexpr std::string_view kRulesFileName = "configurator.yaml";
// Where the files of a real device live; only shown to the tool.
constexpr std::string_view kDeviceDirectory = "/etc/zkv/";

// An empty file gives an empty string, and only one that cannot be opened gives nullopt. Binary
// mode keeps line ends as they are on disk.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works for each record type that has an Encode method giving contiguous bytes; here these are the
// package header, file record headers and commands.
template <typename TRecord>
void Append(std::string& out, const TRecord& record) {
  const auto bytes = record.Encode();
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void AppendFileRecord(std::string& out, const std::string& name, const std::string& text) {
  FileRecordHeader header;
  header.FileName = name;
  header.Directory = std::string(kDeviceDirectory);
  // Counted in bytes and set before the header is encoded, since the text follows the header with
  // no mark at its end.
  header.TextLength = static_cast<std::int32_t>(text.size());
  Append(out, header);
  out += text;
}

}  // namespace

std::optional<std::string> TDeviceFolder::Icons() const { return ReadWholeFile(folder_ / kIconsFileName); }

// Each line holds a caption, a tab and the command text. Only the first tab splits, so later ones
// stay in the command. Lines without a tab are skipped, and a file that cannot be read gives an
// empty list, not an error.
std::vector<TCommandsForExecutor> TDeviceFolder::Commands() const {
  std::vector<TCommandsForExecutor> commands;
  std::istringstream in(ReadWholeFile(folder_ / kCommandsFileName).value_or(""));
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary mode, so lines ending in CR LF still carry the CR here; it would
    // become part of the command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TCommandsForExecutor command;
    command.CommandCaption = line.substr(0, tab);
    command.CommandText = line.substr(tab + 1);
    commands.push_back(std::move(command));
  }
  return commands;
}

// Returns an error text, or nullopt on success. The package is assigned only at the end, so a
// failure leaves the caller's string untouched.
std::optional<std::string> TDeviceFolder::BuildPackage(const std::string& deviceId, const std::string& toolId,
                                                       const std::vector<TReceivedFile>& extraFiles,
                                                       std::string& package) const {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    // The rules file is left out because it gets its own record below; otherwise it would be sent
    // twice and counted as a plain file.
    if (entry.is_regular_file() && entry.path().extension() == ".yaml" && name != kRulesFileName) {
      names.push_back(name);
    }
  }
  if (ec) return "cannot list " + folder_.string() + ": " + ec.message();
  // Directory order is unspecified; sorting gives the same record order on each run.
  std::sort(names.begin(), names.end());
  const std::optional<std::string> rules = ReadWholeFile(folder_ / kRulesFileName);
  if (!rules) return "cannot read " + (folder_ / kRulesFileName).string();

  PackageHeader header;
  // The rules record is not counted, as ReadPackage reads it before its loop over FileCount. Two
  // YAML files and one extra file give 3, with four file records in the container.
  header.FileCount = static_cast<std::int32_t>(names.size() + extraFiles.size());
  header.RulesMarker = PackageHeader::kRulesFollow;
  header.Sender = deviceId;
  header.Recipient = toolId;
  // Read once, so that the count in the header and the records appended at the end come from the
  // same list.
  const std::vector<TCommandsForExecutor> commands = Commands();
  header.CommandCount = static_cast<std::int32_t>(commands.size());
  std::string container;
  Append(container, header);
  AppendFileRecord(container, std::string(kRulesFileName), *rules);
  for (const std::string& name : names) {
    const std::optional<std::string> text = ReadWholeFile(folder_ / name);
    if (!text) return "cannot read " + (folder_ / name).string();
    AppendFileRecord(container, name, *text);
  }
  for (const TReceivedFile& file : extraFiles) AppendFileRecord(container, file.name, file.text);
  for (const TCommandsForExecutor& command : commands) Append(container, command);
  package = CompressPackage(container);
  return std::nullopt;
}

// Gives the files, or nullopt with the reason in error. Nothing is written to disk here, so a
// package refused halfway changes no file.
std::optional<std::vector<TReceivedFile>> TDeviceFolder::ReadPackage(std::string_view compressed,
                                                                     const std::string& deviceId,
                                                                     std::string& error) const {
  std::string container;
  if (DecompressPackage(compressed, kDefaultPackageLimit, container) != TDecompressResult::Ok) {
    error = "not a package";
    return std::nullopt;
  }
  TContainerReader reader(container);
  PackageHeader header;
  if (!reader.ReadHeader(header) || !header.IsReadable()) {
    error = "not a package";
    return std::nullopt;
  }
  if (header.Recipient != deviceId) {
    error = "package for " + header.Recipient;
    return std::nullopt;
  }
  std::vector<TReceivedFile> files;
  std::vector<std::string> names;
  FileRecordHeader record;
  std::string_view text;
  // The rules record is read only to move past it. If it stayed unread, the loop below would take
  // it for the first file.
  if (header.HasRulesRecord() && !reader.ReadFileRecord(record, text)) {
    error = "damaged rules record";
    return std::nullopt;
  }
  for (std::int32_t i = 0; i < header.FileCount; ++i) {
    if (!reader.ReadFileRecord(record, text)) {
      error = "damaged file record";
      return std::nullopt;
    }
    // The text is only a view, while the returned files must outlive the local container, so it is
    // copied.
    files.push_back({record.FileName, std::string(text)});
    names.push_back(record.FileName);
  }
  // WriteFiles joins the names to the folder without testing them, so they have to be checked
  // before the files are handed out.
  if (auto bad = CheckFileNames(names, {})) {
    error = *bad;
    return std::nullopt;
  }
  if (std::find(names.begin(), names.end(), kRulesFileName) != names.end()) {
    error = "the rules file cannot be replaced";
    return std::nullopt;
  }
  return files;
}

// Stops at the first file that fails and returns its error; files written before it stay in place.
std::optional<std::string> TDeviceFolder::WriteFiles(const std::vector<TReceivedFile>& files) const {
  for (const TReceivedFile& file : files) {
    if (auto error = WriteFileAtomically(folder_ / file.name, file.text)) return error;
  }
  return std::nullopt;
}

}  // namespace zkv::devsim

namespace zkv::devsim {

// A folder that already exists is used as it stands, so a device keeps its files from an earlier
// run. For "aa:bb:01" the folder is "device-aa-bb-01"; the colons go because Windows does not
// allow them in file names.
std::optional<TDeviceFolder> OwnCopy(const std::filesystem::path& shared, std::string_view mac, std::string& error) {
  std::string name = "device-" + std::string(mac);
  std::replace(name.begin(), name.end(), ':', '-');
  const std::filesystem::path own = shared / name;
  std::error_code ec;
  if (!std::filesystem::exists(own, ec)) {
    std::filesystem::create_directory(own, ec);
    for (const auto& entry : std::filesystem::directory_iterator(shared, ec)) {
      if (ec) break;
      // The folders of the devices lie inside the shared one, so taking only regular files also
      // keeps them out of each other's copies.
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), own / entry.path().filename(), ec);
      // A later copy that succeeds would clear ec, and the test after the loop would miss this
      // error.
      if (ec) break;
    }
  }
  if (ec) {
    error = "cannot fill " + own.string() + ": " + ec.message();
    return std::nullopt;
  }
  return TDeviceFolder(own);
}

}  // namespace zkv::devsim
