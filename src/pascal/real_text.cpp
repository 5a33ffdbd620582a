/*
 * Converts doubles to text and back with the charconv functions, which ignore the locale. Printing
 * takes 15 significant digits in scientific form, drops trailing zeros and lays the rest out again
 * in fixed or exponent notation. Parsing asks for the decimal magnitude of the text only when the
 * number is out of range, to tell overflow from underflow.
 */
#include "pascal/real_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zkv::pascal {

namespace {

// Decimal exponent of the first significant digit of a number text, or a
// large negative value for zero; saturates instead of overflowing.
std::int64_t DecimalMagnitude(std::string_view text) {
  std::size_t p = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // For 0.00123 the two zeros after the point lower this from -1 to -3; for 123.4 the first digit
  // sets 0 and the next two raise it to 2.
  std::int64_t magnitude = -1;
  bool seenDigit = false;
  bool inFraction = false;
  for (; p < text.size() && text[p] != 'e' && text[p] != 'E'; ++p) {
    if (text[p] == '.') {
      inFraction = true;
    } else if (!seenDigit && text[p] == '0') {
      if (inFraction) --magnitude;
    } else if (!seenDigit) {
      seenDigit = true;
      if (!inFraction) magnitude = 0;
    } else if (!inFraction) {
      ++magnitude;
    }
  }
  if (!seenDigit) return INT64_MIN / 2;
  std::int64_t exponent = 0;
  bool negative = false;
  if (p < text.size()) {
    ++p;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
    // Stopping at nine digits at most keeps the exponent below 1,000,000,000, so it cannot
    // overflow.
    for (; p < text.size() && exponent < 100'000'000; ++p) exponent = exponent * 10 + (text[p] - '0');
  }
  return magnitude + (negative ? -exponent : exponent);
}

}  // namespace

std::string FloatText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";  // also -0
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, 14);
  const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t e = text.find('e');
  std::string digits;
  for (const char ch : text.substr(0, e)) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  const std::string_view expText = text.substr(e + 1);
  // from_chars does not accept a leading plus sign, so it is stepped over.
  std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exponent);
  std::string out = v < 0 ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      // 0.00123 has digits 123 and exponent -3, so two zeros follow the point.
      out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
      const auto intDigits = static_cast<std::size_t>(exponent) + 1;
      // 1500 has digits 15 and exponent 3, so it is padded to four digits.
      if (digits.size() < intDigits) digits.append(intDigits - digits.size(), '0');
      out.append(digits, 0, intDigits);
      if (digits.size() > intDigits) out.append(1, '.').append(digits, intDigits);
    }
    return out;
  }
  out.append(digits, 0, 1);
  if (digits.size() > 1) out.append(1, '.').append(digits, 1);
  return out.append(1, 'E').append(std::to_string(exponent));
}

bool ParseRealText(std::string_view text, double& out) {
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ptr != text.data() + text.size() || text.empty()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // 1e400 has magnitude 400 and fails; 1e-400 has -400 and becomes zero.
    if (DecimalMagnitude(text) >= 0) return false;
    out = (text[0] == '-') ? -0.0 : 0.0;
    return true;
  }
  if (res.ec != std::errc()) return false;
  out = v;
  return true;
}

}  // namespace zkv::pascal
