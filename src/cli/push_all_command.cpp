// zkv-cli push --all DIR: every subfolder of DIR with a device.json is sent
// to the device it names, as push DEVICE FOLDER would (unchanged ones not
// unless --always), by workers after one discovery. A folder that cannot be
// matched to exactly one answering device is reported and left alone; a
// hidden folder is listed as skipped.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/device_folder_record.h"
#include "cli/device_workers.h"
#include "cli/error_capture.h"
#include "cli/fleet_commands.h"
#include "cli/fleet_discovery.h"
#include "cli/progress_line.h"
#include "cli/push_report.h"
#include "cli/terminal_text.h"
#include "compare/mac_address.h"

namespace zkv::cli {

namespace {

namespace fs = std::filesystem;

// One subfolder on its way through the run: ListFolders fills folder, record and mac,
// RefuseSharedMacs may set a problem, and FindRows sets either the row or a problem. Only an entry
// without a problem is handed to a worker.
struct TFleetFolder {
  fs::path folder;
  TDeviceFolderRecord record;
  std::optional<compare::TMacAddress> mac;
  std::optional<std::string> problem;  // reported without contacting the device
  std::optional<protocol::TDeviceRow> row;
};

// The device field of the report: the identifier device.json gives, else its MAC.
std::string DeviceOf(const TFleetFolder& entry) {
  return !entry.record.identifier.empty() ? entry.record.identifier : entry.record.mac;
}

// Puts the record into a device row so that folders are filtered by the same rule as rows from the
// network.
bool MatchesRecord(const TDeviceFolderRecord& record, const std::string& match) {
  protocol::TDeviceRow row;
  row.name = record.identifier;
  row.mac = record.mac;
  return MatchesFleetFilter(row, match);
}

// Every subfolder in name order. Hidden ones (".git") are not device folders:
// they go to `hidden`, to be listed as skipped.
std::optional<std::vector<TFleetFolder>> ListFolders(const fs::path& root, const std::string& match,
                                                     std::vector<fs::path>& hidden) {
  std::error_code ec;
  fs::directory_iterator it(root, ec);
  if (ec) {
    PrintError("cannot list " + root.string() + ": " + ec.message());
    return std::nullopt;
  }
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : it) {
    // A link to a folder counts as a folder here, since is_directory follows links. An entry whose
    // type cannot be read is passed over.
    if (!entry.is_directory(ec)) continue;
    (entry.path().filename().string().starts_with(".") ? hidden : paths).push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::sort(hidden.begin(), hidden.end());
  std::vector<TFleetFolder> folders;
  for (const fs::path& path : paths) {
    TFleetFolder entry;
    entry.folder = path;
    // A folder whose record cannot be read is kept whatever --match says: there is no name or MAC
    // to filter by, and it is to be reported. A readable one that does not match is dropped and
    // not counted in the summary.
    entry.problem = ReadDeviceRecord(path, entry.record);
    if (!entry.problem) {
      if (!MatchesRecord(entry.record, match)) continue;
      entry.mac = compare::ParseMac(entry.record.mac);
    }
    folders.push_back(std::move(entry));
  }
  return folders;
}

// Two folders claiming one device: which of them holds its configuration is
// not for the tool to guess, so neither is sent.
void RefuseSharedMacs(std::vector<TFleetFolder>& folders) {
  // Holds pointers into `folders`, so the vector must not grow or be reordered while this map is
  // in use.
  std::map<compare::TMacAddress, std::vector<TFleetFolder*>> byMac;
  for (TFleetFolder& entry : folders) {
    if (entry.mac) byMac[*entry.mac].push_back(&entry);
  }
  for (auto& [mac, claims] : byMac) {
    if (claims.size() < 2) continue;
    std::string names;
    for (const TFleetFolder* claim : claims) names += (names.empty() ? "" : ", ") + claim->folder.filename().string();
    // Each claimant gets the same text, naming all of them: for subfolders a and b it starts
    // "folders a, b all claim MAC". The problem set here also keeps their MAC out of the
    // discovery.
    for (TFleetFolder* claim : claims) {
      claim->problem = "folders " + names + " all claim MAC " + compare::FolderNameOf(mac) + ": none sent";
    }
  }
}

// Gives each entry without a problem the first row of its MAC. The MACs are compared parsed, not
// as text. An entry left without a row gets a problem, so afterwards every entry has one or the
// other, which PushFolder relies on.
void FindRows(std::vector<TFleetFolder>& folders, const std::vector<protocol::TDeviceRow>& rows) {
  for (TFleetFolder& entry : folders) {
    if (entry.problem) continue;
    for (const protocol::TDeviceRow& row : rows) {
      if (compare::ParseMac(row.mac) == entry.mac) {
        entry.row = row;
        break;
      }
    }
    if (!entry.row) entry.problem = "the device " + DeviceOf(entry) + " did not answer";
  }
}

// Runs in the worker. `send` is a copy, so the device, instance and prompt settings made for this
// folder do not reach the options shared by the others.
std::string PushFolder(TSendOptions send, const TFleetFolder& entry, const std::string& instanceId) {
  send.device.device = entry.record.mac;
  send.device.instanceId = instanceId;
  send.askOnTerminal = false;
  const fs::path folder = entry.folder;
  // The row from the discovery is handed over. Dereferencing it is valid because only entries
  // without a problem get here, and FindRows gave those a row. The loader refers to the local
  // `folder`, which outlives this call.
  const TSendOutcome outcome = SendChecked(
      send,
      [&folder](TNetworkSession& session) { return LoadFolderToSend(session, folder.string()); },
      &*entry.row);
  return std::string(ResultWord(outcome.result)) + "\n" + outcome.reason;
}

// Reverses the text PushFolder builds: the first line is the result word, the rest the reason.
// Text without a newline is all word. A word not among the four listed becomes Failed, with
// "failed" as the reason if none was given.
TSendOutcome ParseOutcome(const std::string& text) {
  const std::size_t lineEnd = text.find('\n');
  const std::string word = text.substr(0, lineEnd);
  const std::string reason = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
  for (TSendResult result :
       {TSendResult::Unchanged, TSendResult::Applied, TSendResult::Changed, TSendResult::Refused}) {
    if (word == ResultWord(result)) return {result, reason};
  }
  return {TSendResult::Failed, reason.empty() ? std::string("failed") : reason};
}

}  // namespace

int RunPushAll(const TSendOptions& send, const TFleetOptions& fleet, const std::string& folder, bool json) {
  std::vector<fs::path> hidden;
  std::optional<std::vector<TFleetFolder>> folders = ListFolders(folder, fleet.match, hidden);
  if (!folders) return 1;
  // With --json standard output carries nothing but the JSON list, so the lines for people move to
  // standard error.
  std::ostream& lines = json ? std::cerr : std::cout;
  // Said, so that a device folder that was hidden is not missed without a word.
  for (const fs::path& path : hidden) {
    lines << EscapeControls(path.string())
          << "\tskipped\thidden folder: no folder whose name starts with \".\" is sent\n";
  }
  lines << std::flush;
  // Also reached when --match dropped every folder or when all of them are hidden.
  if (folders->empty()) {
    PrintError("no device folder in " + folder);
    return 1;
  }
  // Has to come before `wanted` is collected and rows are looked up: both pass over entries that
  // have a problem.
  RefuseSharedMacs(*folders);
  std::string discoveryId;
  std::set<compare::TMacAddress> wanted;
  for (const TFleetFolder& entry : *folders) {
    if (!entry.problem) wanted.insert(*entry.mac);
  }
  // When every folder already has a problem the network is left alone; discoveryId stays empty and
  // toSend below stays empty too.
  if (!wanted.empty()) {
    // Discovery ends as soon as every wanted device answered.
    const auto allListed = [&wanted](const std::vector<protocol::TDeviceRow>& rows) {
      // With three devices wanted, a list of seven rows holding two of them gives 2, and the
      // discovery goes on.
      std::size_t listed = 0;
      for (const protocol::TDeviceRow& row : rows) {
        const std::optional<compare::TMacAddress> mac = compare::ParseMac(row.mac);
        if (mac && wanted.contains(*mac)) ++listed;
      }
      return listed >= wanted.size();
    };
    // No name filter is passed: --match was already applied to the records, and a device may
    // answer under another name than its record holds.
    const std::optional<TFleetDiscovery> found = DiscoverFleet(send.device, fleet.DiscoverTime(), {}, allListed);
    if (!found) return 1;
    discoveryId = found->instanceId;
    FindRows(*folders, found->rows);
  }

  TProgressLine progress(folders->size(), StandardErrorIsTerminal(), std::cerr);
  // One slot per folder, filled by index, so the JSON list keeps the folder order whichever worker
  // finishes first.
  std::vector<TPushReport> reports(folders->size());
  const auto report = [&](std::size_t index, const TSendOutcome& outcome) {
    const TFleetFolder& entry = (*folders)[index];
    reports[index] = {DeviceOf(entry), entry.folder.string(), outcome};
    progress.Report(lines,
                    EscapeControls(entry.folder.string()) + '\t' + std::string(ResultWord(outcome.result)) + '\t' +
                        EscapeControls(outcome.reason),
                    ExitCode(outcome.result) != 0);
  };
  // Maps a worker's index to a folder's index. With four folders of which the second has a problem
  // it holds 0, 2, 3, so worker index 1 means folder 2. Both callbacks below must translate
  // through it.
  std::vector<std::size_t> toSend;
  for (std::size_t i = 0; i < folders->size(); ++i) {
    if ((*folders)[i].problem) {
      report(i, {TSendResult::Failed, *(*folders)[i].problem});
    } else {
      toSend.push_back(i);
    }
  }

  TWorkerOptions workers{fleet.jobs, send.device.verbose, {discoveryId}};
  RunDeviceWorkers(
      toSend.size(), workers,
      [&](std::size_t index, const std::string& instanceId) {
        return PushFolder(send, (*folders)[toSend[index]], instanceId);
      },
      [&](std::size_t index, const std::optional<std::string>& result, const std::string& failure) {
        report(toSend[index], result ? ParseOutcome(*result) : TSendOutcome{TSendResult::Failed, failure});
      });

  progress.Clear();
  // Keyed by the result word, so the summary lists the words in alphabetical order and leaves out
  // those that did not occur.
  std::map<std::string_view, std::size_t> counts;
  for (const TPushReport& entry : reports) ++counts[ResultWord(entry.outcome.result)];
  std::string summary;
  for (const auto& [word, count] : counts)
    summary += (summary.empty() ? "" : ", ") + std::to_string(count) + " " + std::string(word);
  lines << folders->size() << " device folder(s): " << summary << std::endl;
  if (json) std::cout << PushReportJson(reports) << std::endl;
  // Folders refused before sending went through the same report, so a single one of them also
  // makes the exit code 1.
  return progress.Failed() == 0 ? 0 : 1;
}

}  // namespace zkv::cli
