#include "compare/backup_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

#include <sys/stat.h>

#include "model/atomic_file_write.h"
#include "protocol/configuration_set.h"
#include "protocol/configuration_view.h"
#include "protocol/container_reader.h"
#include "protocol/package_header.h"
#include "protocol/package_reader.h"
#include "protocol/package_writer.h"

namespace zkv::compare {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".quilm";
// "2026-12-16T10-41-07Z": fixed width, so names sort as times do.
constexpr std::size_t kTimeLength = 20;

std::string UtcTimeText(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%SZ", &utc);
  return std::string(text, length);
}

bool IsTimeText(std::string_view text) {
  // "YYYY-MM-DDTHH-MM-SSZ"
  constexpr std::string_view kPattern = "0000-00-00T00-00-00Z";
  if (text.size() != kPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == '0' ? !digit : text[i] != kPattern[i]) return false;
  }
  return true;
}

// A backup's file name: "<time>-<kind>.quilm", or "<time>-<n>-<kind>.quilm"
// for the n-th backup of a device within one second.
struct TBackupName {
  std::string time;
  std::int32_t sequence = 1;
  TBackupKind kind = TBackupKind::Downloaded;
};

std::optional<TBackupName> ParseBackupName(std::string_view name) {
  if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
  name.remove_suffix(kExtension.size());
  if (name.size() < kTimeLength + 1 || !IsTimeText(name.substr(0, kTimeLength)) || name[kTimeLength] != '-') {
    return std::nullopt;
  }
  TBackupName parsed;
  parsed.time = std::string(name.substr(0, kTimeLength));
  std::string_view rest = name.substr(kTimeLength + 1);
  if (!rest.empty() && rest[0] >= '1' && rest[0] <= '9') {
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash > 6) return std::nullopt;
    std::int32_t n = 0;
    for (char c : rest.substr(0, dash)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    parsed.sequence = n;
    rest = rest.substr(dash + 1);
  }
  if (rest == KindWord(TBackupKind::Downloaded)) {
    parsed.kind = TBackupKind::Downloaded;
  } else if (rest == KindWord(TBackupKind::Sent)) {
    parsed.kind = TBackupKind::Sent;
  } else {
    return std::nullopt;
  }
  return parsed;
}

std::string BackupFileName(const std::string& time, std::int32_t sequence, TBackupKind kind) {
  std::string name = time + "-";
  if (sequence > 1) name += std::to_string(sequence) + "-";
  return name + std::string(KindWord(kind)) + std::string(kExtension);
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Whether the bytes hold a whole project: a readable header of this version,
// every record it announces and its pictures. The texts are not parsed: a
// text that yields no tree is still what the device had.
bool ReadsAsProject(std::string_view bytes) {
  TContainerReader reader(bytes);
  PackageHeader header;
  if (!reader.ReadHeader(header) || !header.IsReadable() || header.IsNewerVersion()) return false;
  const std::int32_t records = header.FileCount + (header.HasRulesRecord() ? 1 : 0);
  for (std::int32_t i = 0; i < records; ++i) {
    FileRecordHeader record;
    std::string_view text;
    if (!reader.ReadFileRecord(record, text)) return false;
  }
  for (std::int32_t i = 0; i < header.ImageCount; ++i) {
    if (!reader.SkipPicture()) return false;
  }
  return true;
}

bool IsDamaged(const fs::path& file) {
  const std::optional<std::string> bytes = ReadWholeFile(file);
  return !bytes || !ReadsAsProject(*bytes);
}

// Newest first: by time, then by the number within one second.
bool Newer(const TBackupEntry& a, std::int32_t sequenceA, const TBackupEntry& b, std::int32_t sequenceB) {
  return std::tie(a.time, sequenceA) > std::tie(b.time, sequenceB);
}

struct TListed {
  TBackupEntry entry;
  std::int32_t sequence;
};

// Whether each listed file is read through to see that it is whole.
enum class TDamageCheck { Skip, Read };

void ListDevice(const fs::path& deviceFolder, const std::string& device, TDamageCheck check,
                std::vector<TListed>& out) {
  std::error_code ec;
  for (const fs::directory_entry& item : fs::directory_iterator(deviceFolder, ec)) {
    std::error_code itemError;
    if (!item.is_regular_file(itemError)) continue;
    const std::optional<TBackupName> name = ParseBackupName(item.path().filename().string());
    if (!name) continue;
    TBackupEntry entry{device, name->time, name->kind, item.path(), item.file_size(itemError), false};
    entry.damaged = check == TDamageCheck::Read && IsDamaged(item.path());
    out.push_back(TListed{std::move(entry), name->sequence});
  }
}

std::vector<TListed> ListSorted(const fs::path& folder, std::optional<TMacAddress> mac, TDamageCheck check) {
  std::vector<TListed> listed;
  std::error_code ec;
  if (mac) {
    const std::string device = FolderNameOf(*mac);
    ListDevice(folder / device, device, check, listed);
  } else {
    for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
      std::error_code itemError;
      const std::string device = item.path().filename().string();
      // Only folders this tool named: anything else in the folder is not ours.
      const std::optional<TMacAddress> parsed = ParseMac(device);
      if (!item.is_directory(itemError) || !parsed || FolderNameOf(*parsed) != device) continue;
      ListDevice(item.path(), device, check, listed);
    }
  }
  std::sort(listed.begin(), listed.end(), [](const TListed& a, const TListed& b) {
    if (a.entry.device != b.entry.device && a.entry.time == b.entry.time && a.sequence == b.sequence) {
      return a.entry.device < b.entry.device;
    }
    return Newer(a.entry, a.sequence, b.entry, b.sequence);
  });
  return listed;
}

// A backup holds the whole configuration (community strings, addresses): its
// folders are the owner's alone, whatever the umask.
constexpr fs::perms kOwnerOnly = fs::perms::owner_all;

// Creates `folder` for the owner alone; an existing one is made so only when
// it is a device's folder (`ours`): the backup folder itself may be one the
// user chose and shares.
std::optional<std::string> MakePrivateFolder(const fs::path& folder, bool ours) {
  std::error_code ec;
  bool created = false;
  if (!fs::exists(fs::symlink_status(folder, ec))) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    created = ::mkdir(folder.c_str(), 0700) == 0;
    const int code = errno;
    ec = created || code == EEXIST ? std::error_code() : std::error_code(code, std::generic_category());
  }
  std::error_code typeError;
  if (!fs::is_directory(folder, typeError)) {
    if (!ec) ec = typeError ? typeError : std::make_error_code(std::errc::not_a_directory);
    return "cannot create the backup folder " + folder.string() + ": " + ec.message();
  }
  if (created || ours) fs::permissions(folder, kOwnerOnly, fs::perm_options::replace, ec);
  if (ec) return "cannot make the backup folder " + folder.string() + " private: " + ec.message();
  return std::nullopt;
}

}  // namespace

std::string_view KindWord(TBackupKind kind) { return kind == TBackupKind::Sent ? "sent" : "downloaded"; }

TBackupSettings TBackupSettings::Defaults() {
  TBackupSettings settings;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    settings.folder = fs::path(dataHome) / "zkv-configurator" / "backups";
  } else {
    const char* home = std::getenv("HOME");
    settings.folder = fs::path(home != nullptr ? home : ".") / ".local" / "share" / "zkv-configurator" / "backups";
  }
  return settings;
}

TBackupStore::TBackupStore(TBackupSettings settings) : settings_(std::move(settings)) {}

TBackupResult TBackupStore::Store(const TMacAddress& mac, TBackupKind kind, TConfigurationSet& set,
                                  std::chrono::system_clock::time_point now) {
  TBackupResult result;
  const std::string bytes = BuildProject(set);
  if (bytes.empty()) {
    result.error = "nothing to back up: no configuration file is loaded";
    return result;
  }
  const fs::path deviceFolder = settings_.folder / FolderNameOf(mac);
  if (auto error = MakePrivateFolder(settings_.folder, false)) {
    result.error = *error;
    return result;
  }
  if (auto error = MakePrivateFolder(deviceFolder, true)) {
    result.error = *error;
    return result;
  }

  // Storing reads no backup but the newest: a download must not wait for a hundred files.
  const std::vector<TListed> existing = ListSorted(settings_.folder, mac, TDamageCheck::Skip);
  if (kind == TBackupKind::Downloaded && !existing.empty()) {
    const std::optional<std::string> newest = ReadWholeFile(existing.front().entry.file);
    if (newest && *newest == bytes) {
      result.unchanged = true;
      return result;
    }
  }

  // Two backups in one second get numbers, never the same name: the name is
  // taken only when free, so writers racing for it each keep their own.
  const std::string time = UtcTimeText(now);
  std::int32_t sequence = 1;
  for (const TListed& listed : existing) {
    if (listed.entry.time == time) sequence = std::max(sequence, listed.sequence + 1);
  }
  const TFileWriteOptions privateFile{fs::perms::owner_read | fs::perms::owner_write, true};
  fs::path target;
  for (;; ++sequence) {
    target = deviceFolder / BackupFileName(time, sequence, kind);
    std::error_code code;
    const std::optional<std::string> error = WriteFileAtomically(target, bytes, &code, privateFile);
    if (!error) break;
    if (code != std::errc::file_exists) {
      result.error = *error;
      return result;
    }
  }
  result.written = target;

  // The one just written is newest unless the clock went back; it is never removed.
  const std::vector<TListed> all = ListSorted(settings_.folder, mac, TDamageCheck::Skip);
  const std::size_t keep = static_cast<std::size_t>(std::max<std::int32_t>(settings_.keep, 1));
  std::size_t kept = 0;
  std::error_code ec;
  for (const TListed& listed : all) {
    if (listed.entry.file == target || kept < keep - 1) {
      if (listed.entry.file != target) ++kept;
      continue;
    }
    fs::remove(listed.entry.file, ec);
  }
  return result;
}

std::vector<TBackupEntry> TBackupStore::List(std::optional<TMacAddress> mac) const {
  std::vector<TBackupEntry> entries;
  for (TListed& listed : ListSorted(settings_.folder, mac, TDamageCheck::Read)) {
    entries.push_back(std::move(listed.entry));
  }
  return entries;
}

std::optional<TBackupEntry> TBackupStore::Find(std::string_view pathOrName, std::optional<TMacAddress> mac) const {
  const fs::path asPath(pathOrName);
  for (TBackupEntry& entry : List(mac)) {
    if (entry.file.filename() == asPath || entry.file == asPath) return entry;
    std::error_code ec;
    if (fs::equivalent(entry.file, asPath, ec)) return entry;
  }
  return std::nullopt;
}

std::optional<std::string> LoadBackup(const fs::path& file, TConfigurationSet& set, IConfigurationView& view) {
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) {
    return "cannot open " + file.string() + ": " + std::strerror(errno != 0 ? errno : ENOENT);
  }
  // A damaged backup is refused whole: half of a configuration must never be sent.
  if (!ReadsAsProject(*bytes)) {
    set.Close(view);
    return std::string(kCorruptedText);
  }
  LoadProjectBytes(set, view, *bytes);
  if (set.Files().empty()) {
    set.Close(view);
    return std::string(kCorruptedText);
  }
  return std::nullopt;
}

std::optional<TMacAddress> MacOfBackup(const fs::path& file) {
  const std::string folder = file.parent_path().filename().string();
  const std::optional<TMacAddress> mac = ParseMac(folder);
  if (!mac || FolderNameOf(*mac) != folder) return std::nullopt;
  return mac;
}

}  // namespace zkv::compare
