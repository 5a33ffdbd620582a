// zkv-cli exec DEVICE (INDEX|CAPTION): runs one of the device's commands (as
// listed in its configuration package, counted from 1) and prints its output.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/device_options.h"
#include "cli/network_session.h"
#include "cli/terminal_text.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct ExecOptions {
  TDeviceOptions device;
  std::string command;
};

// Looks for an exact caption first, so a command captioned "2" wins over the second command; of
// equal captions the first wins. The pointer refers into `commands` and is valid only as long as
// that vector is unchanged.
const TCommandsForExecutor* FindCommand(const std::vector<TCommandsForExecutor>& commands, const std::string& wanted) {
  for (const TCommandsForExecutor& command : commands) {
    if (command.CommandCaption == wanted) return &command;
  }
  // all_of is true for an empty string, on which stoul would throw, hence the separate check.
  if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](unsigned char c) { return std::isdigit(c); })) {
    // Nine digits are at most 999999999, which fits an unsigned long, so stoul cannot throw for
    // range.
    const std::size_t index = std::stoul(wanted.substr(0, 9));
    // Users count from 1: "2" gives commands[1], and "0" finds nothing.
    if (index >= 1 && index <= commands.size()) return &commands[index - 1];
  }
  return nullptr;
}

int RunExec(const ExecOptions& options) {
  TScriptHost::Instance().Install();
  TNetworkSession session(options.device.sender, options.device.verbose);
  if (!session.Listen()) return 1;
  const std::optional<protocol::TDeviceRow> row = session.FindDevice(options.device.device, options.device.Timeout());
  // The command list comes with the configuration, so even a single command needs the full
  // download first.
  if (!row || !session.Download(*row)) return 1;
  const std::vector<TCommandsForExecutor>& commands = session.Configuration().DeviceCommands();
  const TCommandsForExecutor* command = FindCommand(commands, options.command);
  if (command == nullptr) {
    std::string known;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      known += (i ? ", " : "") + std::to_string(i + 1) + " \"" + commands[i].CommandCaption + "\"";
    }
    PrintError("no device command " + options.command + (known.empty() ? " (the device has none)" : " (" + known + ")"));
    return 1;
  }
  protocol::TDeviceExchange& exchange = session.Exchange();
  if (exchange.RunDeviceCommand(command->CommandText)) return 1;
  // The answer arrives while the session runs; has_value tells an empty output, which is a valid
  // answer, from none yet. The timeout starts afresh for this stage.
  if (!session.RunFor(options.device.Timeout(), [&exchange] { return exchange.CommandOutput().has_value(); })) {
    PrintError("no answer from the device within " + std::to_string(options.device.timeoutMs) + " ms");
    return 1;
  }
  std::cout << EscapeControlsKeepingLines(*exchange.CommandOutput()) << std::endl;
  return 0;
}

}  // namespace

void RegisterExecCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ExecOptions>();
  CLI::App* command = app.add_subcommand("exec", "Run one of a device's commands and print its output");
  AddDeviceOptions(*command, options->device);
  command->add_option("COMMAND", options->command, "Number (from 1) or caption of the device command")->required();
  command->callback([options, &exitCode] { exitCode = RunExec(*options); });
}

}  // namespace zkv::cli
