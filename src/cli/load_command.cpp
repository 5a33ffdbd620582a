// zkv-cli load FILE... [--rules RULES] [--repeat N]: how long loading and
// generating take, as medians over N rounds. The figure users and the
// benchmark script read.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "model/text_lines.h"

namespace zkv::cli {

namespace {

struct LoadOptions {
  std::vector<std::string> files;
  std::string rules;
  int repeat = 5;
};

// Sorts its own copy, so the caller's order of rounds is kept. An odd count gives the middle
// value, an even count the mean of the middle two: {4, 1, 9} gives 4, and {4, 1, 9, 2} gives (2 +
// 4) / 2 = 3. The list must not be empty, since n / 2 - 1 would wrap around; the positive check on
// --repeat ensures that.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Walks the trees with its own stack instead of recursion, so a deeply nested file cannot exhaust
// the call stack. Each node is counted when popped; the order of the visit does not matter for a
// count.
std::uint64_t CountNodes(const TYAMLFile& file) {
  std::uint64_t count = 0;
  std::vector<const TCatYAMLNestedObject*> pending;
  for (const TCatYAMLNestedObject* root : file.Roots()) pending.push_back(root);
  while (!pending.empty()) {
    const TCatYAMLNestedObject* node = pending.back();
    pending.pop_back();
    ++count;
    for (const TCatYAMLNestedObject* child : node->Children) pending.push_back(child);
  }
  return count;
}

// Uses the steady clock, so a change of the system time during a round cannot distort the figure.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int RunLoad(const LoadOptions& options) {
  std::unique_ptr<TYAMLFile> rules;
  if (!options.rules.empty()) {
    // The rules are loaded once, before any timing, and shared by every load; their cost is not
    // part of load_ms.
    rules = LoadRules(options.rules);
    if (!rules) return 1;
  }
  std::uint64_t bytes = 0;
  // All files are checked before the first round, so an unreadable one ends the command before
  // time is spent on measuring.
  for (const std::string& path : options.files) {
    if (auto error = OpenError(path)) {
      PrintError(*error);
      return 1;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A size that cannot be read adds nothing to the total and is not an error.
    if (!ec) bytes += size;
  }

  std::uint64_t lines = 0;
  std::uint64_t nodes = 0;
  std::vector<double> loadMs;
  std::vector<double> generateMs;
  for (int round = 0; round < options.repeat; ++round) {
    // Times are summed over all files of a round, so the medians are taken over round totals:
    // three files and five rounds give five values, not fifteen.
    double loadTotal = 0;
    double generateTotal = 0;
    for (const std::string& path : options.files) {
      // A new object for each file and round makes every load start from nothing. It is destroyed
      // at the end of the loop body, outside both timed spans.
      TYAMLFile file;
      auto start = std::chrono::steady_clock::now();
      LoadWithRules(file, path, rules.get());
      loadTotal += MillisecondsSince(start);
      // Lines and nodes are counted in the first round only, or they would be multiplied by the
      // number of rounds. The count sits between the two timings and before Generate(), so it
      // costs neither figure and describes the file as loaded.
      if (round == 0) {
        lines += file.Lines().size();
        nodes += CountNodes(file);
      }
      // Generating counts up to the finished text, as a save writes it.
      start = std::chrono::steady_clock::now();
      file.Generate();
      const std::string text = file.Lines().TerminatedByCrLf();
      generateTotal += MillisecondsSince(start);
    }
    loadMs.push_back(loadTotal);
    generateMs.push_back(generateTotal);
  }

  Json doc = Json::object();
  doc["files"] = options.files.size();
  doc["lines"] = lines;
  doc["bytes"] = bytes;
  doc["nodes"] = nodes;
  doc["load_ms"] = Median(loadMs);
  doc["generate_ms"] = Median(generateMs);
  PrintJson(doc);
  return 0;
}

}  // namespace

void RegisterLoadCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<LoadOptions>();
  CLI::App* command =
      app.add_subcommand("load", "Time loading and generating FILEs (medians over the rounds)");
  command->add_option("FILE", options->files, "Configuration files")->required();
  command->add_option("--rules", options->rules, "Rules file to load the files with");
  command->add_option("--repeat", options->repeat, "Number of rounds")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  command->callback([options, &exitCode] { exitCode = RunLoad(*options); });
}

}  // namespace zkv::cli
