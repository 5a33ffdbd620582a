// zkv-cli script RULES FILE NODEPATH (--name NAME | --code TEXT) ...: runs one
// script of a rules file for one node and shows what it did.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "model/debug_log.h"
#include "validation/loaded_configurations.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct ScriptOptions {
  std::string rules;
  std::string file;
  std::string nodePath;
  std::string name;
  std::string code;
  // Used when --executor is not given; the help text shows it as the default.
  std::string executor = "Configurator";
  std::string value;
  std::string message;
  std::vector<std::string> with;
};

// Returns 2 when a file cannot be opened or the rules or FILE cannot be loaded, 1 when the node is
// not found, and 0 once the script was run. The script's own result does not change the exit code;
// it is in the printed JSON.
int RunScriptCommand(const ScriptOptions& options) {
  // Declared before the files loaded with it, so it is destroyed after them.
  std::unique_ptr<TYAMLFile> rules = LoadRules(options.rules);
  if (!rules) return 2;
  auto file = std::make_unique<TYAMLFile>();
  if (auto error = OpenError(options.file)) {
    PrintError(*error);
    return 2;
  }
  const std::int32_t loaded = LoadWithRules(*file, options.file, rules.get());
  if (loaded != 0) {
    PrintError("cannot load " + options.file + ": load code " + std::to_string(loaded));
    return 2;
  }
  // The set is given raw pointers to these files. Holding each by unique_ptr keeps its address the
  // same when the vector grows.
  std::vector<std::unique_ptr<TYAMLFile>> others;
  TLoadedConfigurations& set = TLoadedConfigurations::Instance();
  // The set is one shared instance, so it is emptied before this run's files are added, FILE first
  // and then those of --with.
  set.Clear();
  set.Add(file.get());
  for (const std::string& path : options.with) {
    if (auto error = OpenError(path)) {
      PrintError(*error);
      return 2;
    }
    others.push_back(std::make_unique<TYAMLFile>());
    LoadWithRules(*others.back(), path, rules.get());
    set.Add(others.back().get());
  }

  TCatYAMLNestedObject* node = file->FindNode(options.nodePath);
  if (node == nullptr) {
    PrintError("no node at path '" + options.nodePath + "' in " + options.file);
    // The set must let go of its pointers before the files are destroyed on return.
    set.Clear();
    return 1;
  }

  std::vector<std::string> log;
  // The sink writes into the local `log`, so it is taken out again right after the run, before
  // `log` goes out of scope.
  InstallDebugLogSink([&log](std::string_view line) { log.emplace_back(line); });
  TScriptHost& host = TScriptHost::Instance();
  host.Install();
  // Set before either way of running, so that the script starts with the text of --message.
  host.Context().ReturnMessage = options.message;
  const TScriptProcessorParams params{TText(options.executor), TText(options.value)};

  std::int32_t result = 0;
  std::string returnMessage;
  std::vector<std::string> compilerMessages;
  if (!options.name.empty()) {
    std::string joined;
    // A named script gives its compiler messages as one string joined by CRLF, unlike RunScript
    // below, which fills the list itself.
    returnMessage = file->RunNamedScript(options.name, node, params, &joined, &result);
    std::size_t start = 0;
    // For "a\r\nb" this cuts "a" at 0, moves on to 3 and takes "b" as the rest. A string ending in
    // CRLF adds an empty last message; an empty string adds none.
    while (!joined.empty() && start <= joined.size()) {
      const auto end = joined.find("\r\n", start);
      compilerMessages.push_back(joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
  } else {
    result = host.RunScript(rules.get(), file.get(), node, options.code, params, returnMessage, &compilerMessages);
  }
  InstallDebugLogSink(nullptr);
  // Comes before Lines() is read below, so that the printed text is generated after the script has
  // run.
  file->Generate();

  Json doc = Json::object();
  doc["Result"] = result;
  doc["ReturnMessage"] = returnMessage;
  doc["CompilerMessages"] = compilerMessages;
  doc["NeedComponentsRedraw"] = host.Context().NeedComponentsRedraw;
  doc["DebugLog"] = log;
  doc["Text"] = file->Lines().TerminatedByCrLf();
  PrintJson(doc);
  set.Clear();
  return 0;
}

}  // namespace

void RegisterScriptCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ScriptOptions>();
  CLI::App* command = app.add_subcommand("script", "Run a script of RULES for the node NODEPATH of FILE");
  command->add_option("RULES", options->rules, "Rules file (configurator.yaml)")->required();
  command->add_option("FILE", options->file, "Configuration file")->required();
  command->add_option("NODEPATH", options->nodePath, "Path of the node the script runs for")->required();
  auto* name = command->add_option("--name", options->name, "Name of a script under configurator:scripts");
  auto* code = command->add_option("--code", options->code, "Script text to run");
  // The parser refuses both together; giving neither is caught in the callback, which compares for
  // empty text, so --name "" counts as not given.
  name->excludes(code);
  command->add_option("--executor", options->executor, "Executor name handed to the script")
      ->capture_default_str();
  command->add_option("--value", options->value, "Value under check (CatGetCheckingValue)");
  command->add_option("--message", options->message, "Return message before the run");
  command->add_option("--with", options->with, "Further files of the configuration set");
  command->callback([options, &exitCode] {
    if (options->name.empty() && options->code.empty()) {
      PrintError("script: give --name NAME or --code TEXT");
      exitCode = 2;
      return;
    }
    exitCode = RunScriptCommand(*options);
  });
}

}  // namespace zkv::cli
