// Sub-commands of zkv-cli. Each Register function adds one sub-command to the
// application; its callback stores the process exit code in `exitCode`.
#pragma once

#include <CLI/CLI.hpp>

namespace zkv::cli {

void RegisterDumpCommand(CLI::App& app, int& exitCode);
void RegisterGenerateCommand(CLI::App& app, int& exitCode);
void RegisterEditCommand(CLI::App& app, int& exitCode);
void RegisterLoadCommand(CLI::App& app, int& exitCode);
void RegisterPascalCommand(CLI::App& app, int& exitCode);
void RegisterScriptCommand(CLI::App& app, int& exitCode);
void RegisterValidateCommand(CLI::App& app, int& exitCode);
// pack and unpack
void RegisterPackCommands(CLI::App& app, int& exitCode);
void RegisterInfoCommand(CLI::App& app, int& exitCode);
void RegisterDiscoverCommand(CLI::App& app, int& exitCode);
void RegisterPullCommand(CLI::App& app, int& exitCode);
void RegisterPushCommand(CLI::App& app, int& exitCode);
void RegisterExecCommand(CLI::App& app, int& exitCode);
void RegisterDiffCommand(CLI::App& app, int& exitCode);
void RegisterBackupsCommand(CLI::App& app, int& exitCode);
void RegisterRestoreCommand(CLI::App& app, int& exitCode);

}  // namespace zkv::cli
