// Numbers written the user's way: the float conversion and the printing of
// float bounds follow the decimal and thousands separators of the user's
// regional settings.
#pragma once

#include <string>
#include <string_view>

namespace zkv {

// Separators are texts, not single characters: several locales group digits
// with a no-break space, which takes two or three bytes in UTF-8.
struct TNumberFormat {
  std::string Decimal = ".";
  std::string Thousands;  // empty when digits are not grouped
};

// The separators of the C library's current LC_NUMERIC locale. The library
// never sets the locale itself: a program calls setlocale(LC_NUMERIC, "") at
// start, so that this follows the user's regional settings.
TNumberFormat CurrentNumberFormat();

// The float conversion. Fails when the decimal separator is not "." and the
// text holds a "."; fails when the thousands separator differs from the
// decimal one and occurs anywhere in the text. Otherwise, with surrounding
// blanks ignored, the text must be an optional sign, digits with at most one
// decimal separator (at least one digit in all), and an optional exponent
// ("e" or "E", optional sign, digits). "inf", "nan", hexadecimal and numbers
// beyond the double range fail; numbers too small for a double read as zero.
bool TryConvertFloat(std::string_view text, const TNumberFormat& format, double& value);

// The shortest text that reads back as the same double ("10", "0,5" under a
// comma locale, "1e+20"), with the regional decimal separator.
std::string FloatToText(double value, const TNumberFormat& format);

}  // namespace zkv
