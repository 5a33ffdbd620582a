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
// emptied or loaded. Records after damage are not looked at: they are never
// loaded. A device's files are saved as they came (a pull): each must be one
// a folder load reads back.
std::optional<std::string> CheckRecordNames(std::string_view container, TContainerKind kind) {
  const TContainerScan scan = ScanContainer(container, false);
  std::vector<std::string> names;
  names.reserve(scan.files.size());
  for (const FileRecordHeader& file : scan.files) names.push_back(file.FileName);
  const std::string_view rulesName = scan.rules ? std::string_view(scan.rules->FileName) : std::string_view();
  return kind == TContainerKind::Package ? CheckFolderFileNames(names, rulesName) : CheckFileNames(names, rulesName);
}

// Steps 6 to 9 of reading a container whose header was accepted. True when
// a record was damaged (and shown as such); what was read before it stays.
bool LoadRecords(TConfigurationSet& set, IConfigurationView& view, TContainerReader& reader,
                 const PackageHeader& header, TContainerKind kind, TLoadBudget* budget = nullptr) {
  FileRecordHeader record;
  std::string_view text;
  if (header.HasRulesRecord()) {
    if (!reader.ReadFileRecord(record, text)) {
      ShowCorrupted(view, kind);
      return true;
    }
    auto rules = std::make_unique<TYAMLFile>();
    TMemoryInputStream in(text);
    rules->SetLoadBudget(budget);
    rules->LoadFromStream(in, record);
    rules->SetLoadBudget(nullptr);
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
    TYAMLFile& file = set.AppendFile();
    file.SetLoadBudget(budget);
    file.LoadFromStreamWithRules(in, set.Rules(), record);
    file.SetLoadBudget(nullptr);
    if (budget != nullptr && !budget->TimeLeft()) return false;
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

// Charges the text of every intact file record (rules included) to `budget`,
// before anything is emptied: false when they do not fit.
bool ChargeRecordTexts(std::string_view container, const PackageHeader& header, TLoadBudget& budget) {
  TContainerReader reader(container);
  PackageHeader skipped;
  reader.ReadHeader(skipped);
  FileRecordHeader record;
  std::string_view text;
  // A forged count may be INT32_MAX: counted wider, and the records end the walk anyway.
  const std::int64_t records = std::int64_t{header.FileCount} + (header.HasRulesRecord() ? 1 : 0);
  for (std::int64_t i = 0; i < records && reader.ReadFileRecord(record, text); ++i) {
    if (!budget.ChargeText(text)) return false;
  }
  return true;
}

// Why a package with this header is not for this tool (and device); nothing when it is.
std::optional<std::string> NotAddressedReason(const PackageHeader& header, std::string_view instanceId,
                                              std::string_view deviceId) {
  if (TrimSpaces(header.Sender) == instanceId) return "it is this tool's own package";
  if (TrimSpaces(header.Recipient) != instanceId) return "it is addressed to another tool";
  if (!deviceId.empty() && TrimSpaces(header.Sender) != deviceId) return "it comes from another device";
  return std::nullopt;
}

void BuildTrees(TConfigurationSet& set, IConfigurationView& view) {
  for (const auto& file : set.Files()) view.BuildTree(*file);
}

}  // namespace

bool ProcessPackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                    std::string_view instanceId, std::size_t limit) {
  TDevicePackageLoad load;
  load.limit = limit;
  return ProcessDevicePackage(set, view, compressed, instanceId, load) != TPackageResult::NotCompressed;
}

TPackageResult ProcessDevicePackage(TConfigurationSet& set, IConfigurationView& view, std::string_view compressed,
                                    std::string_view instanceId, TDevicePackageLoad& load) {
  load.refusal.clear();
  std::string container;
  // Anything on the segment may arrive here, a zlib bomb among it: the
  // header decides first whether the rest is worth inflating.
  const TDecompressResult head = DecompressPackage(compressed, PackageHeader::kSize, container);
  if (head == TDecompressResult::NotCompressed) return TPackageResult::NotCompressed;
  if (container.size() < PackageHeader::kSize) {
    load.refusal = "it is shorter than a package header";
    return TPackageResult::Ignored;
  }
  const PackageHeader header = PackageHeader::Decode(reinterpret_cast<const unsigned char*>(container.data()));
  if (auto reason = NotAddressedReason(header, instanceId, load.deviceId)) {
    load.refusal = *reason;
    return TPackageResult::Ignored;
  }
  const TDecompressResult result = DecompressPackage(compressed, load.limit, container);
  if (result == TDecompressResult::NotCompressed) return TPackageResult::NotCompressed;
  const TScriptOperation scripts;  // every file of the package on one script budget
  TLoadBudget budget(load.modelBytes, load.deadline);
  return ProcessContainer(set, view, container, instanceId, result == TDecompressResult::TooLarge, load.deviceId,
                          &budget, &load.refusal);
}

TPackageResult ProcessContainer(TConfigurationSet& set, IConfigurationView& view, std::string_view container,
                                std::string_view instanceId, bool cutAtLimit, std::string_view deviceId,
                                TLoadBudget* budget, std::string* refusal) {
  const auto refuse = [&view, refusal](const std::string& reason) {
    view.ShowStatus(reason);
    if (refusal != nullptr) *refusal = reason;
    return TPackageResult::Refused;
  };
  TContainerReader reader(container);
  PackageHeader header;
  // Anything on the segment may decompress: a package for another tool, or
  // our own heard back. Only a package for us may replace the user's work.
  if (!reader.ReadHeader(header) || !header.IsReadable()) {
    if (refusal != nullptr) *refusal = "its header is damaged or of an unknown format";
    return TPackageResult::Ignored;
  }
  if (auto reason = NotAddressedReason(header, instanceId, deviceId)) {
    if (refusal != nullptr) *refusal = *reason;
    return TPackageResult::Ignored;
  }
  if (header.IsNewerVersion()) return refuse(header.VersionErrorText());
  if (auto error = CheckRecordNames(container, TContainerKind::Package)) return refuse(*error);
  if (budget != nullptr && !ChargeRecordTexts(container, header, *budget)) return refuse(budget->Reason());

  view.ShowStatus(kProcessingText);
  set.Close(view);
  set.DeviceCommands().clear();
  bool damaged = LoadRecords(set, view, reader, header, TContainerKind::Package, budget);
  if (budget != nullptr && budget->Exhausted()) {
    // Half a configuration must not stay, nor its device's commands.
    set.Close(view);
    set.DeviceCommands().clear();
    view.ClearShownPath();
    view.SetCaption(kProgramCaption);
    view.ClearExchangeStatus();
    return refuse(budget->Reason());
  }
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
  if (auto error = CheckRecordNames(bytes, TContainerKind::Project)) {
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
