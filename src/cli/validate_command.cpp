// zkv-cli validate RULES FILE [NODEPATH...] | validate DIR: the check a user
// runs before sending a configuration. Every node (or each NODEPATH) is
// validated against the rules; each error is one line "PATH<TAB>TEXT", or
// "FILE<TAB>PATH<TAB>TEXT" for a folder. Exit 0 when nothing was raised, 1
// when something was, 2 on usage or load errors.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "validation/config_validator.h"
#include "validation/loaded_configurations.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

constexpr const char* kRulesName = "configurator.yaml";

struct ValidateOptions {
  std::vector<std::string> args;
  bool json = false;
};

struct NodeErrors {
  std::string file;
  std::string path;
  std::vector<std::string> errors;
};

// Validates `paths` of `file` (every path that names a node when empty).
void ValidateFile(TConfigValidator& validator, TYAMLFile& file, const std::vector<std::string>& paths,
                  std::vector<NodeErrors>& out) {
  std::vector<std::string> todo = paths;
  if (todo.empty()) {
    for (const TText& p : file.PathList()) {
      if (file.FindNode(p.view()) != nullptr) todo.push_back(p.str());
    }
  }
  for (const std::string& path : todo) {
    if (validator.Validate(file.FileName(), path, file) > 0) {
      out.push_back(NodeErrors{file.FileName(), path, validator.Errors()});
    }
  }
}

void Print(const std::vector<NodeErrors>& results, bool withFile, bool json) {
  if (json) {
    Json doc = Json::array();
    for (const NodeErrors& r : results) {
      Json item = Json::object();
      if (withFile) item["file"] = r.file;
      item["path"] = r.path;
      item["errors"] = r.errors;
      doc.push_back(std::move(item));
    }
    PrintJson(doc);
    return;
  }
  for (const NodeErrors& r : results) {
    for (const std::string& text : r.errors) {
      if (withFile) std::cout << r.file << '\t';
      std::cout << r.path << '\t' << text << '\n';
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

  std::vector<NodeErrors> results;
  ValidateFile(validator, *file, std::vector<std::string>(options.args.begin() + 2, options.args.end()), results);
  set.Clear();
  Print(results, false, options.json);
  return results.empty() ? 0 : 1;
}

// The folder as the window loads it: rules from its configurator.yaml (or
// the working folder's), every other "*.yaml" file with them. Files are
// taken in name order so that the output does not depend on the file system.
int RunFolder(const ValidateOptions& options) {
  namespace fs = std::filesystem;
  const fs::path folder = options.args[0];
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && it->path().extension() == ".yaml") files.push_back(it->path());
  }
  if (ec) {
    PrintError("cannot open " + folder.string() + ": " + ec.message());
    return 2;
  }
  std::sort(files.begin(), files.end());

  TScriptHost::Instance().Install();
  std::string rulesPath;
  const auto own = std::find_if(files.begin(), files.end(), [](const fs::path& p) { return p.filename() == kRulesName; });
  if (own != files.end()) {
    rulesPath = own->string();
  } else if (fs::is_regular_file(kRulesName, ec)) {
    rulesPath = kRulesName;
  }
  auto rules = std::make_unique<TYAMLFile>();
  if (rulesPath.empty() || rules->LoadFromFile(rulesPath) != 0) {
    if (!rulesPath.empty()) PrintError("cannot load rules " + rulesPath);
    rules->LoadFromText("", kRulesName);
  }

  int exitCode = 0;
  std::vector<std::unique_ptr<TYAMLFile>> loaded;
  TLoadedConfigurations& set = TLoadedConfigurations::Instance();
  set.Clear();
  for (const fs::path& path : files) {
    if (path.filename() == kRulesName) continue;
    loaded.push_back(std::make_unique<TYAMLFile>());
    const std::int32_t code = loaded.back()->LoadFromFileWithRules(path.string(), rules.get());
    if (code != 0) {
      // It stays in the set with whatever it holds, as in the window.
      PrintError("cannot load " + path.string() + ": load code " + std::to_string(code));
      exitCode = 2;
    }
    set.Add(loaded.back().get());
  }

  std::unique_ptr<TConfigValidator> validator =
      rulesPath.empty() ? std::make_unique<TConfigValidator>(*rules) : std::make_unique<TConfigValidator>(rulesPath);
  std::vector<NodeErrors> results;
  for (const auto& file : loaded) ValidateFile(*validator, *file, {}, results);
  set.Clear();
  Print(results, true, options.json);
  if (exitCode != 0) return exitCode;
  return results.empty() ? 0 : 1;
}

int RunValidate(const ValidateOptions& options) {
  if (options.args.size() == 1) {
    std::error_code ec;
    if (std::filesystem::is_directory(options.args[0], ec)) return RunFolder(options);
    PrintError("validate: " + options.args[0] + " is not a folder; give RULES FILE [NODEPATH...] or DIR");
    return 2;
  }
  return RunWithRules(options);
}

}  // namespace

void RegisterValidateCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ValidateOptions>();
  CLI::App* command = app.add_subcommand(
      "validate", "Validate FILE against RULES (every node, or each NODEPATH), or every file of the folder DIR");
  command->add_option("ARGS", options->args, "RULES FILE [NODEPATH...] or DIR")->required();
  command->add_flag("--json", options->json, "Print [{\"path\", \"errors\"}] instead of lines");
  command->callback([options, &exitCode] { exitCode = RunValidate(*options); });
}

}  // namespace zkv::cli
