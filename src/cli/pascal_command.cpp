// zkv-cli pascal FILE|- [--max-statements N] [--max-depth N]: compiles and
// runs a script with the built-ins and WriteDebugLog, which prints its text
// as one line. Exit codes: 0 ran, 2 did not compile, 3 stopped by an error.
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "pascal/pascal_engine.h"

namespace zkv::cli {

namespace {

struct PascalOptions {
  std::string file;
  std::uint64_t maxStatements = pascal::TPascalLimits{}.maxStatements;
  std::uint32_t maxDepth = pascal::TPascalLimits{}.maxCallDepth;
};

int RunPascal(const PascalOptions& options) {
  std::string text;
  if (options.file == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
      std::cerr << "cannot open " << EscapeControls(options.file) << "\n";
      return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  pascal::TPascalEngine engine;
  engine.Limits().maxStatements = options.maxStatements;
  engine.Limits().maxCallDepth = options.maxDepth;
  engine.RegisterFunction("procedure WriteDebugLog(Message: string);",
                          [](pascal::TPascalCall& call) {
                            std::cout << EscapeControlsKeepingLines(call.GetString(0)) << '\n';
                          });
  if (!engine.Compile(text)) {
    for (const std::string& m : engine.Messages()) std::cout << EscapeControls(m) << '\n';
    return 2;
  }
  if (!engine.Run()) {
    const pascal::TPascalRuntimeError& e = engine.RuntimeError();
    std::cout << "[Runtime error] (" << e.row << ":" << e.col << "): " << EscapeControls(e.text) << '\n';
    return 3;
  }
  return 0;
}

}  // namespace

void RegisterPascalCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PascalOptions>();
  CLI::App* command = app.add_subcommand("pascal", "Compile and run a Pascal script");
  command->add_option("FILE", options->file, "Script file, or - for standard input")->required();
  // Integer ranges, so that a refused value is reported with whole-number bounds.
  command->add_option("--max-statements", options->maxStatements, "Statements the run may execute")
      ->check(CLI::Range(std::uint64_t{1}, std::numeric_limits<std::uint64_t>::max()));
  command->add_option("--max-depth", options->maxDepth, "Call depth the run may reach")
      ->check(CLI::Range(std::uint32_t{1}, std::numeric_limits<std::uint32_t>::max()));
  command->callback([options, &exitCode] { exitCode = RunPascal(*options); });
}

}  // namespace zkv::cli
