// zkv-cli pull --all -o DIR [--match TEXT] [--jobs N]: one discovery, then
// each listed device downloaded by a worker into DIR/<NAME>_<MAC>/ with its
// device.json, saved as a pull saves (pulled_folder.h).
#include <filesystem>
#include <iostream>
#include <set>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/device_folder_record.h"
#include "cli/device_workers.h"
#include "cli/error_capture.h"
#include "cli/fleet_commands.h"
#include "cli/fleet_discovery.h"
#include "cli/network_session.h"
#include "cli/progress_line.h"
#include "cli/pulled_folder.h"
#include "cli/terminal_text.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

namespace fs = std::filesystem;

// Doubles as the first line of a successful worker's text and as the word the report compares
// against, so both sides have to use this constant.
constexpr std::string_view kSaved = "saved";

// In the worker: "saved\n<folder>[; removed <name>, ...]" or "failed\n<reason>".
std::string PullInto(const TDeviceOptions& device, const protocol::TDeviceRow& row, const fs::path& folder,
                     bool force, const std::string& instanceId) {
  // Stands before the session so that whatever the steps below print as errors can be quoted by
  // failed(); the fixed text is used only when nothing was captured.
  TErrorCapture errors;
  const auto failed = [&errors] {
    return "failed\n" + (errors.Last().empty() ? std::string("download failed") : errors.Last());
  };
  TScriptHost::Instance().Install();
  TNetworkSession session(device.sender, device.verbose, std::cout, instanceId);
  // Download is tried only when listening worked. Either failure ends in the same "failed" text,
  // with the last captured error as its reason.
  if (!session.Listen() || !session.Download(row)) return failed();
  std::vector<std::string> removed;
  if (auto error =
          SavePull(session.Configuration(), folder, RecordOf(row, std::chrono::system_clock::now()), force, removed)) {
    PrintError(*error);
    return failed();
  }
  std::string text = folder.string();
  // With a.yaml and b.yaml removed from out/X the text becomes "out/X; removed a.yaml, b.yaml";
  // with nothing removed it is the folder alone.
  for (std::size_t i = 0; i < removed.size(); ++i) text += (i == 0 ? "; removed " : ", ") + removed[i];
  return std::string(kSaved) + "\n" + text;
}

}  // namespace

int RunPullAll(const TDeviceOptions& device, const TFleetOptions& fleet, const std::string& output, bool force) {
  // The error of creating is not looked at: the is_directory check below decides, so a folder that
  // already exists passes and a plain file of that name is refused.
  std::error_code ec;
  fs::create_directories(output, ec);
  if (!fs::is_directory(output, ec)) {
    PrintError("cannot create the folder " + output);
    return 1;
  }
  const std::optional<TFleetDiscovery> found = DiscoverFleet(device, fleet.DiscoverTime(), fleet.match);
  if (!found) return 1;
  if (found->rows.empty()) {
    PrintError(fleet.match.empty() ? "no device answered"
                                   : "no device answered whose name or MAC holds " + fleet.match);
    return 1;
  }

  // Sized by all devices found, including those refused below before any worker starts, so that
  // the count can reach its total.
  TProgressLine progress(found->rows.size(), StandardErrorIsTerminal(), std::cerr);
  // Tabs separate the three fields, which is why the identifier and the text are escaped here. Any
  // result word other than kSaved counts as a failure.
  const auto report = [&progress](const protocol::TDeviceRow& row, std::string_view result, const std::string& text) {
    progress.Report(std::cout,
                    EscapeControls(row.Identifier()) + '\t' + std::string(result) + '\t' + EscapeControls(text),
                    result != kSaved);
  };
  // Folder names are settled before any worker starts: two devices never share one.
  std::vector<protocol::TDeviceRow> rows;
  // Runs parallel to rows: both are filled together, and a worker's index picks the device and its
  // folder from them.
  std::vector<fs::path> folders;
  std::set<std::string> taken;
  for (const protocol::TDeviceRow& row : found->rows) {
    const std::optional<std::string> name = DeviceFolderName(row);
    if (!name) {
      report(row, "failed", "the device's MAC is not readable");
    } else if (!taken.insert(*name).second) {
      report(row, "failed", "another device of this name and MAC was saved as " + *name);
    } else {
      rows.push_back(row);
      folders.push_back(fs::path(output) / *name);
    }
  }

  TWorkerOptions workers{fleet.jobs, device.verbose, {found->instanceId}};
  RunDeviceWorkers(
      rows.size(), workers,
      [&](std::size_t index, const std::string& instanceId) {
        return PullInto(device, rows[index], folders[index], force, instanceId);
      },
      [&](std::size_t index, const std::optional<std::string>& result, const std::string& failure) {
        // No result means the worker delivered no text; the reason then comes from `failure`.
        // Otherwise the text is split at its first newline only, so later newlines stay in the
        // reason.
        if (!result) return report(rows[index], "failed", failure);
        const std::size_t lineEnd = result->find('\n');
        report(rows[index], result->substr(0, lineEnd),
               lineEnd == std::string::npos ? "" : result->substr(lineEnd + 1));
      });

  progress.Clear();
  // Five devices found, one with an unreadable MAC and one failed download give "3 of 5 device(s)
  // saved" and exit code 1.
  const std::size_t total = found->rows.size();
  std::cout << total - progress.Failed() << " of " << total << " device(s) saved" << std::endl;
  return progress.Failed() == 0 ? 0 : 1;
}

}  // namespace zkv::cli
