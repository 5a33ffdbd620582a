/*
 * Feeds all bytes to nettle's SHA-256 in a single update, then spells each digest byte as two hex
 * characters.
 */
#include "compare/content_hash.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace zkv::compare {

std::string ContentHash(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const std::uint8_t b : digest) {
    // High nibble first, so that 0x3f becomes "3f" and not "f3".
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

}  // namespace zkv::compare
