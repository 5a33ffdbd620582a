// zkv-cli validate RULES FILE [NODEPATH...] | validate DIR | validate
// FILE.quilm: the check a user runs before sending a configuration. Every
// node (or each NODEPATH) is validated against the rules; each error is one
// line "PATH<TAB>TEXT", or "FILE<TAB>PATH<TAB>TEXT" for a folder or a
// project. Exit 0 when nothing was raised, 1 when something was, 2 on usage
// or load errors.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/cli_view.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "cli/terminal_text.h"
#include "compare/configuration_check.h"
#include "protocol/configuration_set.h"
#include "protocol/package_reader.h"
#include "validation/config_validator.h"
#include "validation/loaded_configurations.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct ValidateOptions {
  std::vector<std::string> args;
  bool json = false;
};

using compare::TNodeErrors;

// Validates `paths` of `file` (every path that names a node when empty).
void ValidateFile(TConfigValidator& validator, TYAMLFile& file, const std::vector<std::string>& paths,
                  std::vector<TNodeErrors>& out) {
  std::vector<std::string> todo = paths;
  if (todo.empty()) {
    for (const TText& p : file.PathList()) {
      if (file.FindNode(p.view()) != nullptr) todo.push_back(p.str());
    }
  }
  for (const std::string& path : todo) {
    if (validator.Validate(file.FileName(), path, file) > 0) {
      out.push_back(TNodeErrors{file.FileName(), path, validator.Errors()});
    }
  }
}

void Print(const std::vector<TNodeErrors>& results, bool withFile, bool json) {
  if (json) {
    Json doc = Json::array();
    for (const TNodeErrors& r : results) {
      Json item = Json::object();
      if (withFile) item["file"] = r.file;
      item["path"] = r.path;
      item["errors"] = r.errors;
      doc.push_back(std::move(item));
    }
    PrintJson(doc);
    return;
  }
  for (const TNodeErrors& r : results) {
    for (const std::string& text : r.errors) {
      // The file's own texts: a line break or an escape sequence in them stays text.
      if (withFile) std::cout << EscapeControls(r.file) << '\t';
      std::cout << EscapeControls(r.path) << '\t' << EscapeControls(text) << '\n';
    }
  }
  std::cout << std::flush;
}

int RunWithRules(const ValidateOptions& options) {
  const std::string& rulesPath = options.args[0];
  const std::string& filePath = options.args[1];
  TScriptHost::Instance().Install();
  std::unique_ptr<TYAMLFile> rules = LoadRules(rulesPath);
  if (!rules) return 2;
  if (auto error = OpenError(filePath)) {
    PrintError(*error);
    return 2;
  }
  auto file = std::make_unique<TYAMLFile>();
  const std::int32_t loaded = LoadWithRules(*file, filePath, rules.get());
  if (loaded != 0) {
    PrintError("cannot load " + filePath + ": load code " + std::to_string(loaded));
    return 2;
  }
  TConfigValidator validator(rulesPath);
  TLoadedConfigurations& set = TLoadedConfigurations::Instance();
  set.Clear();
  set.Add(file.get());

  std::vector<TNodeErrors> results;
  {
    const TScriptOperation validation;
    ValidateFile(validator, *file, std::vector<std::string>(options.args.begin() + 2, options.args.end()), results);
  }
  set.Clear();
  Print(results, false, options.json);
  return results.empty() ? 0 : 1;
}

// Every file of a loaded configuration set with the set's validator.
int ValidateSet(TConfigurationSet& set, const ValidateOptions& options, int exitCode) {
  const std::vector<TNodeErrors> results = compare::ValidateConfiguration(set);
  Print(results, true, options.json);
  if (exitCode != 0) return exitCode;
  return results.empty() ? 0 : 1;
}

// The folder as the window loads it: rules from its configurator.yaml (or
// the working folder's), every other "*.yaml" file with them, in name order.
int RunFolder(const ValidateOptions& options) {
  TScriptHost::Instance().Install();
  TCliView view;
  TConfigurationSet set;
  TFolderLoadReport report;
  if (auto error = set.LoadFolder(options.args[0], view, &report)) {
    PrintError(*error);
    return 2;
  }
  if (report.rulesCode != 0 && !report.rulesPath.empty()) PrintError("cannot load rules " + report.rulesPath);
  int exitCode = 0;
  for (const auto& failure : report.failedFiles) {
    // It stays in the set with whatever it holds, as in the window.
    PrintError("cannot load " + failure.path + ": load code " + std::to_string(failure.code));
    exitCode = 2;
  }
  return ValidateSet(set, options, exitCode);
}

// A project file, validated like the folder it was made from.
int RunProject(const ValidateOptions& options) {
  const std::string& path = options.args[0];
  if (auto error = OpenError(path)) {
    PrintError(*error);
    return 2;
  }
  TScriptHost::Instance().Install();
  TCliView view;
  TConfigurationSet set;
  if (auto error = LoadProject(set, view, path)) {
    PrintError(*error);
    return 2;
  }
  int exitCode = 0;
  for (const std::string& problem : view.Problems()) {
    PrintError(path + ": " + problem);
    exitCode = 2;
  }
  if (set.Files().empty() && exitCode == 0) {
    PrintError(path + " is not a project file: its header is not readable");
    return 2;
  }
  return ValidateSet(set, options, exitCode);
}

int RunValidate(const ValidateOptions& options) {
  if (options.args.size() == 1) {
    std::error_code ec;
    if (std::filesystem::is_directory(options.args[0], ec)) return RunFolder(options);
    if (std::filesystem::is_regular_file(options.args[0], ec)) return RunProject(options);
    PrintError("validate: " + options.args[0] +
               " is neither a folder nor a project file; give RULES FILE [NODEPATH...], DIR or FILE.quilm");
    return 2;
  }
  return RunWithRules(options);
}

}  // namespace

void RegisterValidateCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ValidateOptions>();
  CLI::App* command = app.add_subcommand(
      "validate",
      "Validate FILE against RULES (every node, or each NODEPATH), or every file of the folder DIR or project FILE.quilm");
  command->add_option("ARGS", options->args, "RULES FILE [NODEPATH...], DIR or FILE.quilm")->required();
  command->add_flag("--json", options->json, "Print [{\"path\", \"errors\"}] instead of lines");
  command->callback([options, &exitCode] { exitCode = RunValidate(*options); });
}

}  // namespace zkv::cli
