/*
 * Follows a PNG's chunks by their length fields alone, checking neither CRCs nor pixels. The bytes
 * left are compared before each read, so a cut picture gives nothing.
 */
#include "protocol/png_chunks.h"

#include <cstdint>

namespace zkv {

namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// Length, type and CRC around each chunk's data.
constexpr std::size_t kChunkOverhead = 12;

std::uint32_t BigEndian32(const char* at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(at[i]);
  return v;
}

}  // namespace

std::optional<std::size_t> FindPngEnd(std::string_view bytes, std::size_t start) {
  if (start > bytes.size() || bytes.substr(start, kSignature.size()) != kSignature) return std::nullopt;
  std::size_t pos = start + kSignature.size();
  for (;;) {
    // pos never passes bytes.size(), so this subtraction cannot wrap.
    if (bytes.size() - pos < kChunkOverhead) return std::nullopt;
    const std::uint32_t length = BigEndian32(bytes.data() + pos);
    const std::string_view type = bytes.substr(pos + 4, 4);
    // PNG caps a chunk at 2^31 - 1 bytes; compared against what is left, so no overflow.
    if (length > 0x7fffffffU || length > bytes.size() - pos - kChunkOverhead) return std::nullopt;
    // A chunk with 13 data bytes moves pos by 25, an IEND without data by 12.
    pos += kChunkOverhead + length;
    if (type == "IEND") return pos;
  }
}

std::optional<TPngSize> ReadPngSize(std::string_view bytes) {
  constexpr std::size_t kHeaderDataSize = 13;
  // 8 + 12 + 13: at least 33 bytes are needed.
  if (bytes.size() < kSignature.size() + kChunkOverhead + kHeaderDataSize || bytes.substr(0, kSignature.size()) != kSignature) {
    return std::nullopt;
  }
  const char* chunk = bytes.data() + kSignature.size();
  if (BigEndian32(chunk) != kHeaderDataSize || std::string_view(chunk + 4, 4) != "IHDR") return std::nullopt;
  // The data begins after 4 bytes of length and 4 of type: width first, then height.
  return TPngSize{BigEndian32(chunk + 8), BigEndian32(chunk + 12)};
}

}  // namespace zkv
