#include "protocol/package_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/key_compare.h"
#include "protocol/configuration_set.h"
#include "protocol/configuration_view.h"
#include "protocol/container_reader.h"
#include "protocol/file_name_check.h"
#include "protocol/memory_stream.h"

namespace zkv {

namespace {

enum class TContainerKind { Package, Project };

// A damaged record: the package shows it in the status bar, a project in a message box.
void ShowCorrupted(IConfigurationView& view, TContainerKind kind) {
  if (kind == TContainerKind::Package) {
    view.ShowStatus(kCorruptedText);
  } else {
    view.ShowMessage("Error");
  }
}

// The names of the rules and file records, checked before anything is
// emptied or loaded. Records after damage are not looked at: they are never loaded.
std::optional<std::string> CheckRecordNames(std::string_view container) {
  const TContainerScan scan = ScanContainer(container, false);
  std::vector<std::string> names;
  names.reserve(scan.files.size());
  for (const FileRecordHeader& file : scan.files) names.push_back(file.FileName);
  return CheckFileNames(names, scan.rules ? std::string_view(scan.rules->FileName) : std::string_view());
}

// Steps 6 to 9 of reading a container whose header was accepted. True when
// a record was damaged (and shown as such); what was read before it stays.
bool LoadRecords(TConfigurationSet& set, IConfigurationView& view, TContainerReader& reader,
                 const PackageHeader& header, TContainerKind kind) {
  FileRecordHeader record;
  std::string_view text;
  if (header.HasRulesRecord()) {
    if (!reader.ReadFileRecord(record, text)) {
      ShowCorrupted(view, kind);
      return true;
    }
    auto rules = std::make_unique<TYAMLFile>();
    TMemoryInputStream in(text);
    rules->LoadFromStream(in, record);
    set.SetRules(std::move(rules));
    set.CreateValidatorFromRules();
  }
  for (std::int32_t i = 0; i < header.FileCount; ++i) {
    // Without rules no configuration file can be read: the container must carry them.
    if (set.Rules() == nullptr || !reader.ReadFileRecord(record, text)) {
      ShowCorrupted(view, kind);
      return true;
    }
    TMemoryInputStream in(text);
    set.AppendFile().LoadFromStreamWithRules(in, set.Rules(), record);
  }
  if (header.ImageCount >= 1 && !reader.SkipPicture()) {
    ShowCorrupted(view, kind);
    return true;
  }
  if (kind == TContainerKind::Project) return false;
  for (std::int32_t i = 0; i < header.CommandCount; ++i) {
    TCommandsForExecutor command;
    if (!reader.ReadCommand(command)) {
      ShowCorrupted(view, kind);
      return true;
    }
    set.DeviceCommands().push_back(std::move(command));
  }
  return false;
}

void BuildTrees(TConfigurationSet& set, IConfigurationView& view) {
  for (const auto& file : set.Files()) view.BuildTree(*file);
}

}  // namespace

bool ProcessPackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                    std::string_view instanceId, std::size_t limit) {
  return ProcessDevicePackage(set, view, compressed, instanceId, {}, limit) != TPackageResult::NotCompressed;
}

TPackageResult ProcessDevicePackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                                    std::string_view instanceId, std::string_view deviceId, std::size_t limit) {
  std::string container;
  const TDecompressResult result = DecompressPackage(compressed, limit, container);
  if (result == TDecompressResult::NotCompressed) return TPackageResult::NotCompressed;
  const TScriptOperation load;  // every file of the package on one script budget
  return ProcessContainer(set, view, container, instanceId, result == TDecompressResult::TooLarge, deviceId);
}

TPackageResult ProcessContainer(TConfigurationSet& set, IConfigurationView& view, std::string_view container,
                                std::string_view instanceId, bool cutAtLimit, std::string_view deviceId) {
  TContainerReader reader(container);
  PackageHeader header;
  // Anything on the segment may decompress: a package for another tool, or
  // our own heard back. Only a package for us may replace the user's work.
  if (!reader.ReadHeader(header) || !header.IsReadable() || TrimSpaces(header.Sender) == instanceId ||
      TrimSpaces(header.Recipient) != instanceId ||
      (!deviceId.empty() && TrimSpaces(header.Sender) != deviceId)) {
    return TPackageResult::Ignored;
  }
  if (header.IsNewerVersion()) {
    view.ShowStatus(header.VersionErrorText());
    return TPackageResult::Refused;
  }
  if (auto error = CheckRecordNames(container)) {
    view.ShowStatus(*error);
    return TPackageResult::Refused;
  }

  view.ShowStatus(kProcessingText);
  set.Close(view);
  set.DeviceCommands().clear();
  bool damaged = LoadRecords(set, view, reader, header, TContainerKind::Package);
  if (!damaged && cutAtLimit) {
    view.ShowStatus(kCorruptedText);
    damaged = true;
  }
  BuildTrees(set, view);
  if (view.TreeIsEmpty()) {
    view.ClearShownPath();
    view.SetCaption(kProgramCaption);
  }
  if (!damaged) view.ShowStatus("");
  if (!set.DeviceCommands().empty()) view.EnableDeviceCommands();
  view.ClearExchangeStatus();
  return damaged ? TPackageResult::Damaged : TPackageResult::Loaded;
}

void LoadProjectBytes(TConfigurationSet& set, IConfigurationView& view, std::string_view bytes, bool cutAtLimit) {
  const TScriptOperation load;  // every file of the project on one script budget
  // The user asked for this file: whatever it holds, the old configuration goes.
  set.Close(view);
  TContainerReader reader(bytes);
  PackageHeader header;
  if (!reader.ReadHeader(header) || !header.IsReadable()) return;
  if (header.IsNewerVersion()) {
    view.ShowStatus(header.VersionErrorText());
    return;
  }
  if (auto error = CheckRecordNames(bytes)) {
    view.ShowMessage(*error);
    return;
  }
  const bool damaged = LoadRecords(set, view, reader, header, TContainerKind::Project);
  if (!damaged && cutAtLimit) ShowCorrupted(view, TContainerKind::Project);
  BuildTrees(set, view);
}

std::optional<std::string> LoadProject(TConfigurationSet& set, IConfigurationView& view, const std::string& fileName,
                                       std::size_t limit) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return "cannot open " + fileName + ": " + std::strerror(EISDIR);
  errno = 0;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return "cannot open " + fileName + ": " + std::strerror(errno != 0 ? errno : ENOENT);
  std::string bytes;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  bool cut = false;
  // Read in chunks up to the limit: the size a directory entry reports is not trusted.
  while (in) {
    const std::size_t before = bytes.size();
    if (before == limit) {
      cut = in.peek() != std::ifstream::traits_type::eof();
      break;
    }
    const std::size_t want = std::min(kChunk, limit - before);
    bytes.resize(before + want);
    in.read(bytes.data() + before, static_cast<std::streamsize>(want));
    bytes.resize(before + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return "cannot read " + fileName + ": " + std::strerror(errno != 0 ? errno : EIO);
  LoadProjectBytes(set, view, bytes, cut);
  return std::nullopt;
}

}  // namespace zkv
