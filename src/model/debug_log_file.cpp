/*
 * Joins the log lines into one text in memory and hands it to a single atomic write, under a name
 * built from the given time.
 */
#include "model/debug_log_file.h"

#include <cstdio>

#include "model/atomic_file_write.h"

namespace zkv {

std::string DebugLogFileName(const std::tm& localTime) {
  char name[96];  // room for any int, so the compiler sees no truncation
  // std::tm counts months from 0 and years from 1900: tm_mon 2 and tm_year 125 print as "03" and
  // "2025".
  std::snprintf(name, sizeof name, "%02d_%02d_%04d_%02d_%02d_%02d-log.log", localTime.tm_mday, localTime.tm_mon + 1,
                localTime.tm_year + 1900, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
  return name;
}

std::optional<std::string> SaveDebugLog(const std::filesystem::path& folder, const std::vector<std::string>& lines,
                                        const std::tm& localTime) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return WriteFileAtomically(folder / DebugLogFileName(localTime), text);
}

}  // namespace zkv
