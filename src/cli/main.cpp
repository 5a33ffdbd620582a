// zkv-cli: headless commands over the configuration engine.
#include <clocale>

#include "cli/commands.h"
#include "zkv_version.h"

int main(int argc, char** argv) {
  // Changes only the number category of the C locale, before any command runs.
  std::setlocale(LC_NUMERIC, "");
  CLI::App app{"ZKV Configurator command line"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zkv-cli " ZKV_VERSION);
  // Shared by all commands: the callback of the chosen one stores its result here, and it stays 0
  // until then.
  int exitCode = 0;
  zkv::cli::RegisterDumpCommand(app, exitCode);
  zkv::cli::RegisterGenerateCommand(app, exitCode);
  zkv::cli::RegisterEditCommand(app, exitCode);
  zkv::cli::RegisterLoadCommand(app, exitCode);
  zkv::cli::RegisterPascalCommand(app, exitCode);
  zkv::cli::RegisterScriptCommand(app, exitCode);
  zkv::cli::RegisterValidateCommand(app, exitCode);
  zkv::cli::RegisterPackCommands(app, exitCode);
  zkv::cli::RegisterInfoCommand(app, exitCode);
  zkv::cli::RegisterDiscoverCommand(app, exitCode);
  zkv::cli::RegisterPullCommand(app, exitCode);
  zkv::cli::RegisterPushCommand(app, exitCode);
  zkv::cli::RegisterExecCommand(app, exitCode);
  zkv::cli::RegisterDiffCommand(app, exitCode);
  zkv::cli::RegisterBackupsCommand(app, exitCode);
  zkv::cli::RegisterRestoreCommand(app, exitCode);
  try {
    // The chosen command runs inside this call, through its callback.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    // Help and version requests also arrive as a ParseError, with code 0, and count as success.
    // Every other parse error becomes 2, whatever number CLI11 gave it.
    return code == 0 ? 0 : 2;
  }
  return exitCode;
}
