// zkv-cli push DEVICE DIR [--login L --password-file F]: sends the
// configuration files of DIR to the device and follows its stages until it
// reports the configuration applied. The password never stands on the
// command line: it comes from a file or is typed without echo.
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/device_options.h"
#include "cli/network_session.h"
#include "cli/secret_input.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct PushOptions {
  TDeviceOptions device;
  std::string input;
  std::string login;
  std::string passwordFile;
};

const char* StageText(protocol::TApplyStage stage) {
  switch (stage) {
    case protocol::TApplyStage::Sent: return "configuration sent";
    case protocol::TApplyStage::Applying: return "the device checks and applies the configuration";
    case protocol::TApplyStage::Rebooting: return "the device reboots";
    case protocol::TApplyStage::Applied: return "configuration applied";
    default: return nullptr;
  }
}

bool LoadInput(TNetworkSession& session, const std::string& folder) {
  TFolderLoadReport report;
  if (auto error = session.Configuration().LoadFolder(folder, session.ConfigurationView(), &report)) {
    PrintError(*error);
    return false;
  }
  for (const TFolderLoadReport::Failure& failure : report.failedFiles) {
    PrintError("cannot load " + failure.path + " (code " + std::to_string(failure.code) + ")");
  }
  if (session.Configuration().Files().empty()) PrintError("no configuration file in " + folder);
  return report.failedFiles.empty() && !session.Configuration().Files().empty();
}

int RunPush(const PushOptions& options) {
  TScriptHost::Instance().Install();
  TNetworkSession session(options.device.sender, options.device.verbose);
  if (!session.Listen()) return 1;
  const std::optional<protocol::TDeviceRow> row = session.FindDevice(options.device.device, options.device.Timeout());
  // The device's own package first: it proves the device answers and makes it
  // the one the configuration belongs to.
  if (!row || !session.Download(*row)) return 1;
  if (!LoadInput(session, options.input)) return 1;

  protocol::TDeviceExchange& exchange = session.Exchange();
  auto start = std::chrono::steady_clock::now();
  exchange.SaveAndApply();
  if (exchange.ApplyStage() == protocol::TApplyStage::AwaitingLogin) {
    const std::optional<std::string> login =
        options.login.empty() ? AskTerminal("Login: ", false) : std::optional<std::string>(options.login);
    if (!login) return 1;
    const std::optional<std::string> password = options.passwordFile.empty()
                                                     ? AskTerminal("Password: ", true)
                                                     : ReadSecretFile(options.passwordFile);
    // The time typing took is not the exchange's.
    start = std::chrono::steady_clock::now();
    if (!password || !exchange.SubmitLogin(*login, *password)) return 1;
  }
  protocol::TApplyStage shown = protocol::TApplyStage::None;
  const auto finished = [&] {
    const protocol::TApplyStage stage = exchange.ApplyStage();
    if (stage != shown && StageText(stage) != nullptr) std::cout << StageText(stage) << std::endl;
    if (stage != shown && stage == protocol::TApplyStage::Applying && options.device.timings) {
      std::cerr << "timing: request to WaitFORCFGCheckAndAply " << MillisecondsSince(start) << " ms\n";
    }
    shown = stage;
    return stage == protocol::TApplyStage::Applied || stage == protocol::TApplyStage::Failed;
  };
  session.RunFor(options.device.Timeout(), finished);
  if (exchange.ApplyStage() == protocol::TApplyStage::Applied) return 0;
  if (exchange.ApplyStage() == protocol::TApplyStage::Failed) {
    if (session.View().LastMessage() != exchange.LastError()) PrintError(exchange.LastError());
  } else {
    PrintError("no answer from the device within " + std::to_string(options.device.timeoutMs) + " ms");
  }
  return 1;
}

}  // namespace

void RegisterPushCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PushOptions>();
  CLI::App* command = app.add_subcommand("push", "Send the configuration files of a folder to a device and apply them");
  AddDeviceOptions(*command, options->device);
  command->add_option("DIR", options->input, "Folder with the configuration files")->required();
  command->add_option("--login", options->login, "Login, when the device asks for one (else asked on the terminal)");
  command->add_option("--password-file", options->passwordFile,
                      "File whose first line is the password (else asked on the terminal without echo)");
  command->callback([options, &exitCode] { exitCode = RunPush(*options); });
}

}  // namespace zkv::cli
