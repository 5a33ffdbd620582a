// Reading a login and a password for a device without them ever standing on
// the command line: from a file, or typed at the terminal without echo.
#pragma once

#include <optional>
#include <string>

namespace zkv::cli {

// The first line of `path` (line end removed); nothing, the reason printed,
// when it cannot be read.
std::optional<std::string> ReadSecretFile(const std::string& path);

// Asks on the terminal (/dev/tty); with `hidden` the answer is not echoed.
// Nothing, the reason printed, when there is no terminal.
std::optional<std::string> AskTerminal(const std::string& prompt, bool hidden);

}  // namespace zkv::cli
