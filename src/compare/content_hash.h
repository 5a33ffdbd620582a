// ContentHash: the SHA-256 of a file's bytes as 64 lower-case hex digits. A
// pull keeps one per file it wrote, so the next pull can tell a file the user
// edited since from one it may replace.
#pragma once

#include <string>
#include <string_view>

namespace zkv::compare {

std::string ContentHash(std::string_view bytes);

}  // namespace zkv::compare
