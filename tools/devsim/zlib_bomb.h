// A zlib stream of zeros that inflates far beyond its size, for tests of
// what a tool does with packages nobody asked for.
#pragma once

#include <cstddef>
#include <string>

namespace zkv::devsim {

// The compressed stream of `inflatedBytes` zero bytes, built without holding them.
std::string ZlibBomb(std::size_t inflatedBytes);

}  // namespace zkv::devsim
