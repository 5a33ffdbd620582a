// Conversions between reals and their text, shared by the lexer and the
// FloatToStr/StrToFloat built-ins so that literals and converted text agree.
#pragma once

#include <string>
#include <string_view>

namespace zkv::pascal {

// 15 significant digits; fixed notation while the decimal exponent lies in
// -5..14, otherwise 1.5E20 / 1E-7. Negative zero prints as 0.
std::string FloatText(double v);

// Parses the whole of text (digits, optional fraction and exponent, an
// optional leading '-'). A value too small for a double is 0, as compilers
// of this dialect take it; a value too large fails.
bool ParseRealText(std::string_view text, double& out);

}  // namespace zkv::pascal
