#include "validation/number_format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "validation/blanks.h"

namespace zkv {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

TNumberFormat CurrentNumberFormat() {
  TNumberFormat format;
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr) return format;
  if (conv->decimal_point != nullptr && conv->decimal_point[0] != '\0') format.Decimal = conv->decimal_point;
  if (conv->thousands_sep != nullptr) format.Thousands = conv->thousands_sep;
  return format;
}

bool TryConvertFloat(std::string_view text, const TNumberFormat& format, double& value) {
  const std::string_view decimal = format.Decimal.empty() ? std::string_view(".") : format.Decimal;
  const std::string_view thousands = format.Thousands;
  if (decimal != "." && text.find('.') != std::string_view::npos) return false;
  if (!thousands.empty() && thousands != decimal && text.find(thousands) != std::string_view::npos) return false;
  text = TrimSpacesAndTabs(text);

  // Rewritten in the locale-free form std::from_chars reads: "-" only, "."
  // as the point, and "0" in front of a bare fraction.
  std::string plain;
  plain.reserve(text.size() + 2);
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    if (negative) plain += '-';
    ++i;
  }
  const std::size_t intStart = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::size_t intDigits = i - intStart;
  plain.append(intDigits == 0 ? std::string_view("0") : text.substr(intStart, intDigits));
  std::size_t fracDigits = 0;
  std::string_view fraction;
  if (text.substr(i, decimal.size()) == decimal) {
    i += decimal.size();
    const std::size_t fracStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    fracDigits = i - fracStart;
    fraction = text.substr(fracStart, fracDigits);
    if (fracDigits > 0) {
      plain += '.';
      plain.append(fraction);
    }
  }
  if (intDigits + fracDigits == 0) return false;

  // Decimal exponent of the exponent part, saturated: only its sign matters
  // when the number lies outside the double range.
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      expNegative = text[i] == '-';
      if (expNegative) plain += '-';
      ++i;
    }
    const std::size_t expStart = i;
    while (i < n && IsDigit(text[i])) {
      if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == expStart) return false;
    plain.append(text.substr(expStart, i - expStart));
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return false;

  double parsed = 0;
  const char* end = plain.data() + plain.size();
  const auto [ptr, ec] = std::from_chars(plain.data(), end, parsed, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large fails; too small is zero. The leading significant digit
    // decides which: its power of ten is its place plus the exponent.
    const std::string_view mantissa = text.substr(intStart, intDigits);
    std::int64_t place = 0;
    const std::size_t firstInt = mantissa.find_first_not_of('0');
    if (firstInt != std::string_view::npos) {
      place = static_cast<std::int64_t>(intDigits - firstInt) - 1;
    } else {
      const std::size_t firstFrac = fraction.find_first_not_of('0');
      place = firstFrac == std::string_view::npos ? 0 : -static_cast<std::int64_t>(firstFrac) - 1;
    }
    if (place + exponent > 0) return false;
    parsed = negative ? -0.0 : 0.0;
  } else if (ec != std::errc() || ptr != end) {
    return false;
  }
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string FloatToText(double value, const TNumberFormat& format) {
  // Plain notation, shortest digits that read back the same: engineers read
  // these bounds, and 2000000000 must not appear as 2e+09. Room for the
  // longest double written out in full.
  char buffer[400];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return std::string();
  std::string text;
  const std::string_view decimal = format.Decimal.empty() ? std::string_view(".") : format.Decimal;
  for (const char* p = buffer; p != ptr; ++p) {
    if (*p == '.') {
      text.append(decimal);
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace zkv
