// zkv-cli edit FILE [--rules RULES] OP...: tree operations applied in order,
// with the result code of each and the text generated afterwards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "model/text_lines.h"

namespace zkv::cli {

namespace {

struct EditOptions {
  std::string file;
  std::string rules;
  std::vector<std::string> operations;
};

enum class OpKind { Add, AddArray, Delete, Set, Rename, Find };

struct OpSyntax {
  const char* word;
  OpKind kind;
  // How many words after the operation's own word belong to it.
  std::size_t arguments;
};

// ParseOps splits the command line by this table. A new operation also needs a case in Apply and a
// mention in the error text of ParseOps and in the help of OP.
constexpr OpSyntax kOps[] = {
    {"add", OpKind::Add, 3},       {"add-array", OpKind::AddArray, 3}, {"delete", OpKind::Delete, 1},
    {"set", OpKind::Set, 2},       {"rename", OpKind::Rename, 2},      {"find", OpKind::Find, 1},
};

struct EditOp {
  OpKind kind;
  std::vector<std::string> args;
};

// Splits the words after FILE into operations; on a malformed list returns
// nothing and sets `error`.
std::optional<std::vector<EditOp>> ParseOps(const std::vector<std::string>& words, std::string& error) {
  std::vector<EditOp> ops;
  std::size_t i = 0;
  while (i < words.size()) {
    const OpSyntax* syntax = nullptr;
    // Only the word at the start of an operation is looked up here. Arguments are taken by count,
    // so a value that happens to read "delete" stays a value.
    for (const OpSyntax& s : kOps) {
      if (words[i] == s.word) syntax = &s;
    }
    if (syntax == nullptr) {
      error = "unknown operation '" + words[i] + "' (expected add, add-array, delete, set, rename or find)";
      return std::nullopt;
    }
    // i is below words.size(), so the subtraction cannot wrap around.
    if (words.size() - i - 1 < syntax->arguments) {
      error = "operation '" + words[i] + "' needs " + std::to_string(syntax->arguments) + " argument" +
              (syntax->arguments == 1 ? "" : "s");
      return std::nullopt;
    }
    EditOp op{syntax->kind, {}};
    op.args.assign(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   words.begin() + static_cast<std::ptrdiff_t>(i + 1 + syntax->arguments));
    ops.push_back(std::move(op));
    // For "set P 5 delete Q", i goes from 0 to 3 after set and its two arguments, then to 5 after
    // delete and its one, which ends the loop.
    i += 1 + syntax->arguments;
  }
  return ops;
}

// Runs one operation and returns the model's code for it. The indexes into `a` rely on ParseOps
// having collected exactly the number of arguments kOps asks for.
std::int32_t Apply(TYAMLFile& file, const EditOp& op) {
  const std::vector<std::string>& a = op.args;
  switch (op.kind) {
    case OpKind::Add:
    case OpKind::AddArray: {
      // Both kinds of add differ only in IsArray; a[0] is the parent, a[1] the name and a[2] the
      // value.
      TCatYAMLNestedObject templ;
      templ.Name = a[1];
      templ.Value = a[2];
      templ.IsArray = op.kind == OpKind::AddArray;
      return file.AddNode(a[0], templ);
    }
    case OpKind::Delete:
      return file.DeleteNode(a[0]);
    case OpKind::Set:
    case OpKind::Rename: {
      // Exactly one of the two is set, so that EditNode can tell a new value from a new name; an
      // empty string given by the user is still a set value.
      const auto value = op.kind == OpKind::Set ? std::optional<std::string>(a[1]) : std::nullopt;
      const auto name = op.kind == OpKind::Rename ? std::optional<std::string>(a[1]) : std::nullopt;
      const std::int32_t code = file.EditNode(a[0], value, name);
      // Refused by the model: it would not read back as given once saved.
      if (code == -2) PrintError("edit: " + a[0] + ": " + file.EditError(a[0], value, name));
      return code;
    }
    case OpKind::Find: {
      // FindNode needs somewhere to put the node, but only its code is reported.
      TCatYAMLNestedObject* node = nullptr;
      return file.FindNode(a[0], node);
    }
  }
  return -1;
}

int RunEdit(const EditOptions& options) {
  std::string error;
  // Parsed before the file is loaded, so a malformed list exits with 2 and no operation is
  // applied, not even the well-formed ones before the mistake.
  const std::optional<std::vector<EditOp>> ops = ParseOps(options.operations, error);
  if (!ops) {
    PrintError("edit: " + error);
    return 2;
  }
  std::optional<LoadedConfig> loaded = LoadConfig(options.file, options.rules);
  if (!loaded) return 1;
  if (loaded->result != 0) {
    PrintError("cannot load " + options.file + ": load code " + std::to_string(loaded->result));
    return 1;
  }
  TYAMLFile& file = *loaded->file;
  Json results = Json::array();
  // A refused operation does not stop the later ones, and the exit code stays 0. Callers must look
  // at "results", which holds one code per operation in the order given.
  for (const EditOp& op : *ops) results.push_back(Apply(file, op));
  // Before Generate, which leaves Lines() in the writer's layout.
  const std::string preserved = file.PreservedText();
  file.Generate();
  Json doc = Json::object();
  doc["results"] = std::move(results);
  doc["PathList"] = TextsJson(file.PathList());
  doc["Text"] = file.Lines().TerminatedByCrLf();
  doc["PreservedText"] = preserved;
  PrintJson(doc);
  return 0;
}

}  // namespace

void RegisterEditCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<EditOptions>();
  CLI::App* command = app.add_subcommand(
      "edit", "Apply operations to FILE in order and print their result codes and the generated text");
  command->add_option("FILE", options->file, "Configuration file")->required();
  command->add_option("OP", options->operations,
                      "Operations: add PARENT NAME VALUE | add-array PARENT NAME VALUE | delete PATH | "
                      "set PATH VALUE | rename PATH NEWNAME | find PATH (use -- before values that begin "
                      "with a dash)");
  command->add_option("--rules", options->rules, "Rules file to load FILE with");
  command->callback([options, &exitCode] { exitCode = RunEdit(*options); });
}

}  // namespace zkv::cli
