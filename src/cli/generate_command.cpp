// zkv-cli generate FILE [--rules RULES]: the text the writer makes of FILE.
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "model/text_lines.h"

namespace zkv::cli {

namespace {

struct GenerateOptions {
  std::string file;
  std::string rules;
  bool preserved = false;
};

// Loads FILE, picks one of two texts and writes it to standard output; a failed load, a nonzero
// load code and a failed write all return 1.
int RunGenerate(const GenerateOptions& options) {
  std::optional<LoadedConfig> loaded = LoadConfig(options.file, options.rules);
  if (!loaded) return 1;
  if (loaded->result != 0) {
    PrintError("cannot load " + options.file + ": load code " + std::to_string(loaded->result));
    return 1;
  }
  std::string text;
  if (options.preserved) {
    text = loaded->file->PreservedText();
  } else {
    // Lines() has to be read after Generate(), otherwise the text would be that of the lines as
    // loaded.
    loaded->file->Generate();
    text = loaded->file->Lines().TerminatedByCrLf();
  }
  // Byte for byte into a file or a pipe; on a terminal the file's controls stay text.
  if (::isatty(STDOUT_FILENO) == 1) text = EscapeControlsKeepingLineEnds(text);
  // The explicit length lets zero bytes in the text through.
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
  // The stream is tested only after the flush, because a full disk or a closed pipe may not show
  // until the buffered bytes are really written.
  return std::cout ? 0 : 1;
}

}  // namespace

void RegisterGenerateCommand(CLI::App& app, int& exitCode) {
  // The callback runs during parsing, after this function has returned, so its copy of the shared
  // pointer keeps the options alive. exitCode is held by reference and must outlive the parse.
  auto options = std::make_shared<GenerateOptions>();
  CLI::App* command = app.add_subcommand("generate", "Write the text the writer generates from FILE");
  command->add_option("FILE", options->file, "Configuration file")->required();
  command->add_option("--rules", options->rules, "Rules file to load FILE with");
  command->add_flag("--preserved", options->preserved,
                    "Write what a save writes instead: the file as read, changed nodes written anew");
  command->callback([options, &exitCode] { exitCode = RunGenerate(*options); });
}

}  // namespace zkv::cli
