// WriteFileAtomically: every file the tool writes goes through here. The text
// goes to a temporary file in the same folder that is renamed over the
// target, so a write that fails half-way (a full disk, a folder in the way, a
// missing folder) leaves the previous file exactly as it was, and a symbolic
// link planted at the target is refused, never written through.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zkv {

struct TFileWriteOptions {
  // The file's exact permissions, whatever the umask; the umask's otherwise.
  std::optional<std::filesystem::perms> mode;
  // Only a new name: a target that exists fails with EEXIST, so two writers
  // choosing one name at once never take each other's file.
  bool exclusive = false;
};

// Makes `target` hold `bytes`, creating or replacing it. Nothing on success;
// otherwise "cannot write TARGET: REASON" with the system's reason (and its
// code in `error` when given). No temporary file is left behind either way.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                               std::error_code* error = nullptr, const TFileWriteOptions& options = {});

}  // namespace zkv
