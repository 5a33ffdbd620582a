// zkv-cli dump FILE [--rules RULES]: the loaded tree of one file as JSON.
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"

namespace zkv::cli {

namespace {

struct DumpOptions {
  std::string file;
  std::string rules;
};

Json CollectionsJson(const TYAMLFile& file) {
  Json list = Json::array();
  for (const auto& collection : file.Collections()) {
    Json members = Json::array();
    for (const TCatYAMLNestedObject* member : collection->Members) {
      members.push_back(member->Path.empty() ? member->Name.str() : member->Path.str());
    }
    Json j = Json::object();
    j["Id"] = collection->Id;
    j["FirstItemLine"] = collection->FirstItemLine.str();
    j["Members"] = std::move(members);
    list.push_back(std::move(j));
  }
  return list;
}

int RunDump(const DumpOptions& options) {
  std::optional<LoadedConfig> loaded = LoadConfig(options.file, options.rules);
  if (!loaded) return 1;
  const TYAMLFile& file = *loaded->file;
  Json doc = Json::object();
  doc["result"] = loaded->result;
  doc["FileName"] = file.FileName();
  doc["Directory"] = file.Directory();
  doc["PathList"] = TextsJson(file.PathList());
  doc["Collections"] = CollectionsJson(file);
  // Lines the model keeps as they stood (outside the layouts it reads), so a
  // front end can warn that they are not edited.
  doc["Kept"] = file.KeptLines();
  Json roots = Json::array();
  for (const TCatYAMLNestedObject* root : file.Roots()) roots.push_back(NodeJson(*root));
  doc["Roots"] = std::move(roots);
  PrintJson(doc);
  return loaded->result == 0 ? 0 : 1;
}

}  // namespace

void RegisterDumpCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand("dump", "Print the loaded node tree of FILE as JSON");
  command->add_option("FILE", options->file, "Configuration file")->required();
  command->add_option("--rules", options->rules, "Rules file to load FILE with");
  command->callback([options, &exitCode] { exitCode = RunDump(*options); });
}

}  // namespace zkv::cli
