// Saving the debug log as a file named after the moment of saving, e.g.
// "09_03_2025_14_05_07-log.log"; two saves within one second share the name
// and the second replaces the first.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zkv {

// "DD_MM_YYYY_hh_mm_ss-log.log" for a local time (24-hour clock).
std::string DebugLogFileName(const std::tm& localTime);

// Writes `lines`, each ended by CR LF, to `folder` / DebugLogFileName(localTime),
// replacing a file of that name only once the new one is complete. Nothing
// on success; otherwise an error text with the system's reason.
std::optional<std::string> SaveDebugLog(const std::filesystem::path& folder, const std::vector<std::string>& lines,
                                        const std::tm& localTime);

}  // namespace zkv
