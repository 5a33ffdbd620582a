// An input stream over bytes the caller keeps alive, so that a file record
// inside a received package is handed to the model without copying it.
#pragma once

#include <istream>
#include <streambuf>
#include <string_view>

namespace zkv {

class TMemoryInputStream : private std::streambuf, public std::istream {
 public:
  explicit TMemoryInputStream(std::string_view bytes) : std::istream(static_cast<std::streambuf*>(this)) {
    char* begin = const_cast<char*>(bytes.data());  // the get area is only read
    setg(begin, begin, begin + bytes.size());
  }
};

}  // namespace zkv
