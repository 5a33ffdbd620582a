// WriteDebugLog: one line into the program's debug log. Every subsystem
// writes its diagnostics through it; the program installs where the lines go
// (the window's log, standard error of zkv-cli --debug). Without a sink the
// lines are dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

using TDebugLogSink = std::function<void(std::string_view line)>;

void InstallDebugLogSink(TDebugLogSink sink);
bool DebugLogEnabled() noexcept;
void WriteDebugLog(std::string_view line);
void WriteDebugLog(const std::vector<std::string>& lines);

}  // namespace zkv
