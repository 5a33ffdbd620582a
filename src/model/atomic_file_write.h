// WriteFileAtomically: every save of the tool replaces a file through a
// temporary file in the same folder that is renamed over it, so a write that
// fails half-way (a full disk, a folder in the way, a missing folder) leaves
// the previous file exactly as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zkv {

// Makes `target` hold `bytes`, creating or replacing it. Nothing on success;
// otherwise "cannot write TARGET: REASON" with the system's reason (and its
// code in `error` when given). No temporary file is left behind either way.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                               std::error_code* error = nullptr);

}  // namespace zkv
