#include "cli/checked_send.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>

#include "cli/change_set_output.h"
#include "cli/cli_loading.h"
#include "cli/device_backup.h"
#include "cli/error_capture.h"
#include "cli/secret_input.h"
#include "cli/terminal_text.h"
#include "compare/send_preview.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

const char* StageText(protocol::TApplyStage stage) {
  switch (stage) {
    case protocol::TApplyStage::Sent: return "configuration sent";
    case protocol::TApplyStage::Applying: return "the device checks and applies the configuration";
    case protocol::TApplyStage::Rebooting: return "the device reboots";
    case protocol::TApplyStage::Applied: return "configuration applied";
    default: return nullptr;
  }
}

// The validator's lines, as `validate DIR` prints them; false when a value is invalid.
bool ReportValidation(const std::vector<compare::TNodeErrors>& results) {
  std::size_t count = 0;
  std::string first;
  for (const compare::TNodeErrors& node : results) {
    for (const std::string& text : node.errors) {
      std::cout << EscapeControls(node.file) << '\t' << EscapeControls(node.path) << '\t' << EscapeControls(text)
                << '\n';
      if (count == 0) first = EscapeControls(node.file) + ' ' + EscapeControls(node.path) + ": " + EscapeControls(text);
      ++count;
    }
  }
  std::cout << std::flush;
  if (count == 0) return true;
  // The first error goes into the reason too: a bulk push reports only the
  // reason of each device, and the engineer needs to see what to fix.
  PrintError(std::to_string(count) + " validation error(s), the first: " + first +
             "; nothing sent, --no-validate sends anyway");
  return false;
}

// `taken` runs once the device started on the package (it checks, applies or
// reboots), or when it never answered though the package went out.
TSendOutcome SendAndFollow(TNetworkSession& session, const TSendOptions& options, const std::function<void()>& taken) {
  const TSendOutcome failed{TSendResult::Failed, {}};
  protocol::TDeviceExchange& exchange = session.Exchange();
  auto start = std::chrono::steady_clock::now();
  exchange.SaveAndApply();
  if (exchange.ApplyStage() == protocol::TApplyStage::AwaitingLogin) {
    if (!options.askOnTerminal && (options.login.empty() || options.passwordFile.empty())) {
      PrintError("the device asks for a login: --login and --password-file give it");
      return failed;
    }
    const std::optional<std::string> login =
        options.login.empty() ? AskTerminal("Login: ", false) : std::optional<std::string>(options.login);
    if (!login) return failed;
    const std::optional<std::string> password = options.passwordFile.empty()
                                                     ? AskTerminal("Password: ", true)
                                                     : ReadSecretFile(options.passwordFile);
    // The time typing took is not the exchange's.
    start = std::chrono::steady_clock::now();
    if (!password || !exchange.SubmitLogin(*login, *password)) return failed;
  }
  protocol::TApplyStage shown = protocol::TApplyStage::None;
  const auto finished = [&] {
    const protocol::TApplyStage stage = exchange.ApplyStage();
    if (stage != shown && stage == protocol::TApplyStage::Applying && options.device.timings) {
      std::cerr << "timing: request to WaitFORCFGCheckAndAply " << MillisecondsSince(start) << " ms\n";
    }
    // Before the stage's line, so that the lines of the device's stages stay together.
    if (stage == protocol::TApplyStage::Applying || stage == protocol::TApplyStage::Rebooting ||
        stage == protocol::TApplyStage::Applied) {
      taken();
    }
    if (stage != shown && StageText(stage) != nullptr) std::cout << StageText(stage) << std::endl;
    shown = stage;
    return stage == protocol::TApplyStage::Applied || stage == protocol::TApplyStage::Failed;
  };
  session.RunFor(options.device.Timeout(), finished);
  if (exchange.ApplyStage() == protocol::TApplyStage::Applied) return {TSendResult::Applied, "configuration applied"};
  if (exchange.ApplyStage() == protocol::TApplyStage::Failed) {
    if (session.View().LastMessage() != exchange.LastError()) PrintError(exchange.LastError());
    return {TSendResult::Failed, exchange.LastError()};
  }
  PrintError("no answer from the device within " + std::to_string(options.device.timeoutMs) + " ms");
  if (exchange.ApplyStage() != protocol::TApplyStage::AwaitingLogin) taken();
  return failed;
}

}  // namespace

void AddSendOptions(CLI::App& command, TSendOptions& options) {
  AddDeviceOptions(command, options.device);
  AddBackupOptions(command, options.backup);
  command.add_option("--login", options.login, "Login, when the device asks for one (else asked on the terminal)");
  command.add_option("--password-file", options.passwordFile,
                     "File whose first line is the password (else asked on the terminal without echo)");
  command.add_flag("--dry-run", options.dryRun,
                   "Download, validate and print the change set, then stop: nothing is sent");
  command.add_flag("--no-validate", options.noValidate, "Send even when the rules refuse a value");
}

TSendOutcome SendChecked(const TSendOptions& options, const TLoadToSend& load, const protocol::TDeviceRow* found) {
  TErrorCapture errors;
  const auto failed = [&errors](TSendResult result = TSendResult::Failed) {
    return TSendOutcome{result, errors.Last().empty() ? std::string("failed") : errors.Last()};
  };
  TScriptHost::Instance().Install();
  TNetworkSession session(options.device.sender, options.device.verbose, std::cout, options.device.instanceId);
  if (!session.Listen()) return failed();
  const std::optional<protocol::TDeviceRow> row =
      found != nullptr ? std::optional<protocol::TDeviceRow>(*found)
                       : session.FindDevice(options.device.device, options.device.Timeout());
  // The device's own package first: it proves the device answers, makes it
  // the one the configuration belongs to, and is what the change set starts from.
  if (!row || !session.Download(*row)) return failed();
  TConfigurationSet& set = session.Configuration();
  const compare::TDeviceConfiguration downloaded = compare::DeviceConfigurationOf(set);
  compare::TBackupStore store(options.backup.Settings());
  const std::optional<compare::TMacAddress> mac = MacOfDevice(*row, options.device.device);
  // A dry run is read-only: it keeps no backup, so it prunes none either.
  const bool backUp = !options.backup.skip && !options.dryRun;
  if (backUp && !BackUp(store, mac, compare::TBackupKind::Downloaded, set, std::cout)) return failed();

  if (!load(session)) return failed();
  const compare::TSendPreview preview = compare::PreviewSend(set, downloaded, !options.noValidate);
  // Said with every result that reaches a report: push --all shows the reasons alone.
  const std::string rulesNote = preview.rulesDiffer ? "; " + std::string(compare::kRulesNotSent) : std::string();
  if (preview.rulesDiffer) {
    std::cout << compare::kRulesNotSent << (options.noValidate ? "" : "; values are checked against the device's rules")
              << std::endl;
  }
  if (!options.noValidate && !ReportValidation(preview.errors)) return failed(TSendResult::Refused);
  PrintParameterList(preview.changes);
  if (options.skipUnchanged && preview.Unchanged()) {
    std::cout << "unchanged: nothing sent" << std::endl;
    return {TSendResult::Unchanged, "the device has this configuration" + rulesNote};
  }
  if (options.dryRun) {
    std::cout << "dry run: nothing sent" << std::endl;
    return {TSendResult::Changed, "dry run: nothing sent" + rulesNote};
  }
  // The sent backup records what the device took, so it is written only once
  // the device started on it: never for a login it refused. The downloaded
  // backup above has shown that the folder takes one.
  bool sentBackedUp = !backUp;
  const auto backUpSent = [&] {
    if (sentBackedUp) return;
    sentBackedUp = true;
    BackUp(store, mac, compare::TBackupKind::Sent, set, std::cout);
  };
  TSendOutcome outcome = SendAndFollow(session, options, backUpSent);
  if (outcome.result == TSendResult::Failed && outcome.reason.empty()) outcome = failed();
  if (outcome.result == TSendResult::Applied) outcome.reason += rulesNote;
  return outcome;
}

bool LoadFolderToSend(TConfigurationSet& set, IConfigurationView& view, const std::string& folder) {
  TFolderLoadReport report;
  if (auto error = set.LoadFolder(folder, view, &report)) {
    PrintError(*error);
    return false;
  }
  for (const TFolderLoadReport::Failure& failure : report.failedFiles) {
    PrintError("cannot load " + failure.path + " (code " + std::to_string(failure.code) + ")");
  }
  if (set.Files().empty()) PrintError("no configuration file in " + folder);
  return report.failedFiles.empty() && !set.Files().empty();
}

bool LoadFolderToSend(TNetworkSession& session, const std::string& folder) {
  return LoadFolderToSend(session.Configuration(), session.ConfigurationView(), folder);
}

}  // namespace zkv::cli
