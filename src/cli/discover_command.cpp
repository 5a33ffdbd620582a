// zkv-cli discover [--timeout-ms N] [--sender ADDR] [--json] [--expect K] [--verbose]:
// asks every device on the segment who it is and prints one line per device
// that answered within the time.
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/network_session.h"
#include "cli/node_json.h"
#include "cli/terminal_text.h"
#include "protocol/local_addresses.h"

namespace zkv::cli {

namespace {

struct DiscoverOptions {
  int timeoutMs = 2000;
  std::string sender = protocol::kAnyAddress;
  bool json = false;
  bool verbose = false;
  // 0 means no early stop: the command then listens for the whole timeoutMs.
  std::size_t expect = 0;
};

// With no devices the JSON form still prints an empty array, while the text form prints nothing.
void PrintRows(const protocol::TDeviceList& devices, bool json) {
  if (json) {
    Json rows = Json::array();
    for (const protocol::TDeviceRow& row : devices.Rows()) {
      rows.push_back({{"name", row.name}, {"mac", row.mac}, {"ip", row.ip}, {"host", row.host},
                      {"hw", row.hardware}, {"fw", row.firmware}, {"auth", row.authRequired}});
    }
    PrintJson(rows);
    return;
  }
  for (const protocol::TDeviceRow& row : devices.Rows()) {
    // The fields are text the devices sent about themselves, so they are escaped before they reach
    // a terminal. The column order is the same as the order of the JSON keys above.
    std::cout << EscapeControls(row.name) << '\t' << EscapeControls(row.mac) << '\t' << EscapeControls(row.ip) << '\t'
              << EscapeControls(row.host) << '\t' << EscapeControls(row.hardware) << '\t'
              << EscapeControls(row.firmware) << '\t' << (row.authRequired ? "true" : "false") << '\n';
  }
}

int RunDiscover(const DiscoverOptions& options) {
  TNetworkSession session(options.sender, options.verbose);
  if (!session.Listen()) return 1;
  if (session.Dispatcher().Discover()) return 1;
  // The result of RunFor is ignored on purpose, because running out of time is the normal end of a
  // discovery. With --expect 3 the wait ends once the third row is listed; with fewer answers it
  // lasts the full time, and the command prints what it has and still exits with 0.
  session.RunFor(std::chrono::milliseconds(options.timeoutMs), [&] {
    return options.expect > 0 && session.Dispatcher().Devices().Rows().size() >= options.expect;
  });
  PrintRows(session.Dispatcher().Devices(), options.json);
  return 0;
}

}  // namespace

void RegisterDiscoverCommand(CLI::App& app, int& exitCode) {
  // Shared, because the parser fills the options and runs the callback after this function has
  // returned; the callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<DiscoverOptions>();
  CLI::App* command = app.add_subcommand("discover", "List the devices that answer a discovery");
  command->add_option("--timeout-ms", options->timeoutMs, "How long to collect answers")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  command->add_option("--sender", options->sender, "Local IPv4 address to send from")->capture_default_str();
  command->add_option("--expect", options->expect, "Stop as soon as this many devices are listed");
  command->add_flag("--json", options->json, "Print a JSON array instead of tab-separated lines");
  command->add_flag("--verbose", options->verbose, "Print the debug log on standard error");
  command->callback([options, &exitCode] { exitCode = RunDiscover(*options); });
}

}  // namespace zkv::cli
