// The zlib format (RFC 1950) around a configuration package: compressed at
// the best level for sending, inflated with a size limit when received.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zkv {

// Default limit of a decompressed package: far above any real configuration,
// far below what a forged stream could make us allocate.
inline constexpr std::size_t kDefaultPackageLimit = std::size_t{256} << 20;

std::string CompressPackage(std::string_view container);

enum class TDecompressResult {
  Ok,             // a complete zlib stream, inflated
  NotCompressed,  // not a complete zlib stream: not a package at all
  TooLarge,       // inflates beyond the limit; `out` holds the first `limit` bytes
};

TDecompressResult DecompressPackage(std::string_view compressed, std::size_t limit, std::string& out);

}  // namespace zkv
