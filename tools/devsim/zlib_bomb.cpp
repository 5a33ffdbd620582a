/*
 * Compresses a run of zero bytes piece by piece, so memory grows with the small output and not
 * with the size asked for.
 */
#include "devsim/zlib_bomb.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace zkv::devsim {

std::string ZlibBomb(std::size_t inflatedBytes) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return {};
  static const std::array<unsigned char, 1 << 16> kZeros{};
  std::array<unsigned char, 1 << 14> block;
  std::string out;
  std::size_t left = inflatedBytes;
  int rc = Z_OK;
  do {
    // Refilled only once used up: 100000 bytes go in as 65536 and then 34464.
    if (z.avail_in == 0 && left > 0) {
      const std::size_t n = std::min(left, kZeros.size());
      z.next_in = const_cast<unsigned char*>(kZeros.data());
      z.avail_in = static_cast<uInt>(n);
      left -= n;
    }
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    // Z_FINISH must wait until no input is left, since it ends the stream.
    rc = deflate(&z, left == 0 && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(block.data()), block.size() - z.avail_out);
  } while (rc != Z_STREAM_END && rc != Z_STREAM_ERROR);
  deflateEnd(&z);
  return out;
}

}  // namespace zkv::devsim
