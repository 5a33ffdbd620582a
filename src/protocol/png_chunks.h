// Finding where a PNG file embedded in a container ends, without decoding it:
// the reader of a package or project drops the picture and goes on after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zkv {

// The offset just after the IEND chunk of the PNG file that starts at `start`,
// or nothing when no complete PNG signature and chunk chain is there.
std::optional<std::size_t> FindPngEnd(std::string_view bytes, std::size_t start);

struct TPngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Width and height from the IHDR chunk that must follow the signature; read
// before any decoding, so that a few bytes cannot ask for a huge image.
std::optional<TPngSize> ReadPngSize(std::string_view bytes);

}  // namespace zkv
