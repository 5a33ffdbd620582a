/*
 * Holds one process-wide line sink, built on first use so that logging from static initialisers
 * works too; installing an empty function turns logging off.
 */
#include "model/debug_log.h"

namespace zkv {

namespace {
TDebugLogSink& Sink() {
  static TDebugLogSink sink;
  return sink;
}
}  // namespace

void InstallDebugLogSink(TDebugLogSink sink) { Sink() = std::move(sink); }

bool DebugLogEnabled() noexcept { return static_cast<bool>(Sink()); }

void WriteDebugLog(std::string_view line) {
  if (Sink()) Sink()(line);
}

void WriteDebugLog(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) WriteDebugLog(line);
}

}  // namespace zkv
