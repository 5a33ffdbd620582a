/*
 * Runs TryConvertInteger over one table of texts and checks whether each converts and, if so, to
 * which 32-bit value. Signs, base prefixes, blanks and the limits of the range all sit in that
 * table, so a new case is one more row.
 */
#include "model/integer_conversion.h"

#include <gtest/gtest.h>

namespace zkv {
namespace {

struct IntCase {
  const char* text;
  bool converts;
  std::int32_t value;
};

TEST(IntegerConversion, Table) {
  // Decimal digits must fit the signed range, but hexadecimal ones may fill all 32 bits:
  // "2147483648" fails while "$FFFFFFFF" gives -1. Blanks may lead but not trail.
  const IntCase cases[] = {
      {"42", true, 42},          {" 42", true, 42},          {"\t \t42", true, 42},   {"42 ", false, 0},
      {"+7", true, 7},           {"-7", true, -7},           {"$2A", true, 42},       {"x2a", true, 42},
      {"X2A", true, 42},         {"0x2A", true, 42},         {"0X2a", false, 0},  // "0x" only
      {"-$10", true, -16},
      {"&17", true, 15},         {"%101", true, 5},          {"%102", false, 0},      {"&8", false, 0},
      {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0}, {"$FFFFFFFF", true, -1},    {"$100000000", false, 0}, {"", false, 0},
      {"   ", false, 0},         {"-", false, 0},            {"+", false, 0},         {"$", false, 0},
      {"0x", false, 0},          {"1.5", false, 0},          {"1e3", false, 0},       {"0", true, 0},
      {"007", true, 7},          {"--1", false, 0},          {"99999999999999999999", false, 0},
  };
  for (const IntCase& c : cases) {
    std::int32_t v = 12345;
    EXPECT_EQ(TryConvertInteger(c.text, v), c.converts) << '"' << c.text << '"';
    // The value is compared after a success; what a failed call leaves in v is not part of this
    // test.
    if (c.converts) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace zkv
