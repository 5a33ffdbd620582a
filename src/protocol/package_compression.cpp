/*
 * Turns a byte string into a zlib stream and back, passing the output through a fixed block on the
 * stack. Decompression stops as soon as the output would pass the caller's limit, so a small input
 * cannot grow without bound in memory. A caller can also use a small limit to look at only the
 * start of a package.
 */
#include "protocol/package_compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace zkv {

namespace {

// The stream is fed and drained in blocks of this size.
constexpr std::size_t kBlock = 2048;

}  // namespace

std::string CompressPackage(std::string_view container) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return {};
  std::string out;
  out.reserve(deflateBound(&z, static_cast<uLong>(container.size())));
  std::size_t fed = 0;
  int flush = Z_NO_FLUSH;
  int rc = Z_OK;
  do {
    // New input is given only once the last block is used up. 5000 bytes go in as 2048, 2048 and
    // 904, the last with Z_FINISH; an empty container gets Z_FINISH on the first pass.
    if (z.avail_in == 0 && flush == Z_NO_FLUSH) {
      const std::size_t n = std::min(kBlock, container.size() - fed);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(container.data() + fed));
      z.avail_in = static_cast<uInt>(n);
      fed += n;
      if (fed == container.size()) flush = Z_FINISH;
    }
    unsigned char block[kBlock];
    z.next_out = block;
    z.avail_out = kBlock;
    rc = deflate(&z, flush);
    out.append(reinterpret_cast<const char*>(block), kBlock - z.avail_out);
  } while (rc != Z_STREAM_END && rc != Z_STREAM_ERROR);
  deflateEnd(&z);
  return out;
}

TDecompressResult DecompressPackage(std::string_view compressed, std::size_t limit, std::string& out) {
  out.clear();
  // zlib counts input in 32 bits; nothing that large is a datagram or a project.
  if (compressed.size() > UINT_MAX) return TDecompressResult::NotCompressed;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return TDecompressResult::NotCompressed;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  TDecompressResult result = TDecompressResult::NotCompressed;
  for (;;) {
    unsigned char block[kBlock];
    z.next_out = block;
    z.avail_out = kBlock;
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = kBlock - z.avail_out;
    // `out` never exceeds `limit`, so the subtraction below cannot wrap. With a limit of 164 and a
    // first block of 2048, 164 bytes are kept; output of exactly `limit` bytes still passes.
    if (out.size() + got > limit) {
      out.append(reinterpret_cast<const char*>(block), limit - out.size());
      result = TDecompressResult::TooLarge;
      break;
    }
    out.append(reinterpret_cast<const char*>(block), got);
    if (rc == Z_STREAM_END) {
      result = TDecompressResult::Ok;
      break;
    }
    // A data error, or input that ends before the stream does.
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    // Each pass offers an empty output block, so a lack of progress means the input has run out
    // before the stream's end.
    if (rc == Z_BUF_ERROR || (got == 0 && z.avail_in == 0)) break;
  }
  inflateEnd(&z);
  // A broken stream leaves no partial output behind, while TooLarge keeps its bytes.
  if (result == TDecompressResult::NotCompressed) out.clear();
  return result;
}

}  // namespace zkv
