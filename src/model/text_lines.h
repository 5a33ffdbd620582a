// Turning file bytes into text lines and back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/text.h"

namespace zkv {

// Drops a UTF-8 byte-order mark, or converts UTF-16 LE/BE text that starts
// with one into UTF-8 (unpaired surrogates become U+FFFD). Other bytes pass unchanged.
std::string DecodeFileBytes(std::string bytes);

// Splits at CR LF, LF or CR. A final line ending does not start another line.
std::vector<TText> SplitLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<TText>& lines);

}  // namespace zkv
