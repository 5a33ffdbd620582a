// zkv-cli pack DIR -o FILE: the folder as the window loads it, written as a
// project file with its rules. Nothing is written when a file of the folder
// does not load, so that a project never silently lacks what the folder held.
// zkv-cli unpack FILE -o DIR: the project read back and saved as YAML files,
// the rules file included, replacing files of the same names.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cli/cli_loading.h"
#include "cli/cli_view.h"
#include "cli/commands.h"
#include "protocol/configuration_set.h"
#include "protocol/package_reader.h"
#include "protocol/package_writer.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct PackOptions {
  std::string input;
  std::string output;
};

int RunPack(const PackOptions& options) {
  TScriptHost::Instance().Install();
  TCliView view;
  TConfigurationSet set;
  TFolderLoadReport report;
  if (auto error = set.LoadFolder(options.input, view, &report)) {
    PrintError(*error);
    return 1;
  }
  bool failed = false;
  if (report.rulesCode != 0 && !report.rulesPath.empty()) {
    PrintError("cannot load rules " + report.rulesPath + ": load code " + std::to_string(report.rulesCode));
    failed = true;
  }
  for (const auto& failure : report.failedFiles) {
    PrintError("cannot load " + failure.path + ": load code " + std::to_string(failure.code));
    failed = true;
  }
  if (set.Files().empty()) {
    PrintError(options.input + " holds no configuration file (*.yaml); nothing written");
    return 1;
  }
  if (failed) {
    PrintError("nothing written to " + options.output);
    return 1;
  }
  if (auto error = SaveProject(set, options.output)) {
    PrintError(*error);
    return 1;
  }
  return 0;
}

int RunUnpack(const PackOptions& options) {
  if (auto error = OpenError(options.input)) {
    PrintError(*error);
    return 1;
  }
  TScriptHost::Instance().Install();
  TCliView view;
  TConfigurationSet set;
  if (auto error = LoadProject(set, view, options.input)) {
    PrintError(*error);
    return 1;
  }
  bool failed = false;
  for (const std::string& problem : view.Problems()) {
    PrintError(options.input + ": " + problem);
    failed = true;
  }
  if (set.Files().empty() && !failed) {
    PrintError(options.input + " is not a project file: its header is not readable");
    return 1;
  }
  if (failed) {
    PrintError("nothing written to " + options.output);
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.output, ec);
  if (ec) {
    PrintError("cannot create " + options.output + ": " + ec.message());
    return 1;
  }
  if (auto error = set.SaveAsFiles(options.output, true)) {
    PrintError(*error);
    return 1;
  }
  return 0;
}

}  // namespace

void RegisterPackCommands(CLI::App& app, int& exitCode) {
  auto pack = std::make_shared<PackOptions>();
  CLI::App* packCommand = app.add_subcommand("pack", "Write the folder DIR as a project file (rules included)");
  packCommand->add_option("DIR", pack->input, "Folder of YAML files")->required();
  packCommand->add_option("-o,--output", pack->output, "Project file to write")->required();
  packCommand->callback([pack, &exitCode] { exitCode = RunPack(*pack); });

  auto unpack = std::make_shared<PackOptions>();
  CLI::App* unpackCommand =
      app.add_subcommand("unpack", "Save every file of the project FILE, rules included, into the folder DIR");
  unpackCommand->add_option("FILE", unpack->input, "Project file (.quilm)")->required();
  unpackCommand->add_option("-o,--output", unpack->output, "Folder to write into (created when missing)")->required();
  unpackCommand->callback([unpack, &exitCode] { exitCode = RunUnpack(*unpack); });
}

}  // namespace zkv::cli
