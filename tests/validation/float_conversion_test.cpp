// The float conversion and float printing under different regional separators.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "validation/number_format.h"
#include "validation/value_checks.h"

namespace zkv {
namespace {

const TNumberFormat kPlainC{".", ""};
const TNumberFormat kPointComma{".", ","};      // point decimal, comma grouping
const TNumberFormat kCommaPoint{",", "."};      // comma decimal, point grouping
const TNumberFormat kCommaNbsp{",", "\xC2\xA0"};  // comma decimal, no-break space grouping
const TNumberFormat kCommaBlank{",", " "};      // comma decimal, blank grouping
const TNumberFormat kPointPoint{".", "."};      // grouping equal to decimal

struct FloatCase {
  const char* name;
  const TNumberFormat& format;
  std::string text;
  bool converts;
  double value;
};

TEST(FloatConversion, Table) {
  const FloatCase cases[] = {
      {"point", kPlainC, "1.5", true, 1.5},
      {"point", kPlainC, "-0.25", true, -0.25},
      {"point", kPlainC, "+2", true, 2},
      {"point", kPlainC, "42", true, 42},
      {"point", kPlainC, "1.", true, 1},
      {"point", kPlainC, ".5", true, 0.5},
      {"point", kPlainC, "1e5", true, 1e5},
      {"point", kPlainC, "1E-2", true, 0.01},
      {"point", kPlainC, "2.5e+3", true, 2500},
      {"point", kPlainC, "  1.5  ", true, 1.5},  // surrounding blanks are ignored
      {"point", kPlainC, "007.5", true, 7.5},
      {"point", kPlainC, "1e-400", true, 0},  // too small for a double reads as zero
      {"point", kPlainC, "0.0000000000000000000001e-390", true, 0},
      {"point", kPlainC, "1,5", false, 0},
      {"point", kPlainC, "\t1.5 \t", true, 1.5},  // tabs are blanks too
      {"point", kPlainC, "1.5x", false, 0},
      {"point", kPlainC, "1 5", false, 0},
      {"point", kPlainC, "- 1", false, 0},
      {"point", kPlainC, "1..2", false, 0},
      {"point", kPlainC, "1.2.3", false, 0},
      {"point", kPlainC, ".", false, 0},
      {"point", kPlainC, "-", false, 0},
      {"point", kPlainC, "--1", false, 0},
      {"point", kPlainC, "1e", false, 0},
      {"point", kPlainC, "1e+", false, 0},
      {"point", kPlainC, "e5", false, 0},
      {"point", kPlainC, "1e400", false, 0},  // beyond the double range
      {"point", kPlainC, "-1e400", false, 0},
      {"point", kPlainC, "inf", false, 0},
      {"point", kPlainC, "-infinity", false, 0},
      {"point", kPlainC, "nan", false, 0},
      {"point", kPlainC, "0x1p3", false, 0},
      {"point", kPlainC, "$10", false, 0},
      {"point", kPlainC, "", false, 0},
      {"point", kPlainC, "   ", false, 0},
      {"point", kPlainC, std::string("1.5\0", 4), false, 0},
      {"point/comma", kPointComma, "1000.5", true, 1000.5},
      {"point/comma", kPointComma, "1,000", false, 0},  // the grouping character anywhere fails
      {"comma/point", kCommaPoint, "1,5", true, 1.5},
      {"comma/point", kCommaPoint, ",5", true, 0.5},
      {"comma/point", kCommaPoint, "-1,5e3", true, -1500},
      {"comma/point", kCommaPoint, "10", true, 10},
      {"comma/point", kCommaPoint, "1.5", false, 0},
      {"comma/point", kCommaPoint, "1.000,5", false, 0},
      {"comma/point", kCommaPoint, "1,5,5", false, 0},
      {"comma/nbsp", kCommaNbsp, "1,5", true, 1.5},
      {"comma/nbsp", kCommaNbsp, "1\xC2\xA0" "000", false, 0},
      {"comma/nbsp", kCommaNbsp, "1.5", false, 0},  // a point fails whenever it is not the separator
      {"comma/blank", kCommaBlank, "1,5", true, 1.5},
      {"comma/blank", kCommaBlank, " 1,5", false, 0},  // a blank is the grouping character here
      {"point/point", kPointPoint, "1.5", true, 1.5},  // grouping equal to decimal is not tested
  };
  for (const FloatCase& c : cases) {
    double value = 12345;
    EXPECT_EQ(TryConvertFloat(c.text, c.format, value), c.converts) << c.name << " \"" << c.text << '"';
    EXPECT_EQ(CheckFloat(c.text, c.format), c.converts) << c.name << " \"" << c.text << '"';
    if (c.converts) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.name << " \"" << c.text << '"';
    } else {
      EXPECT_EQ(value, 12345) << "a failed conversion leaves the number alone: " << c.text;
    }
  }
}

TEST(FloatConversion, NegativeUnderflowKeepsItsSign) {
  double value = 1;
  ASSERT_TRUE(TryConvertFloat("-1e-400", kPlainC, value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(std::signbit(value));
}

TEST(FloatConversion, CurrentFormatFollowsTheProcessLocale) {
  // The library reads the locale and never sets it; under "C" the decimal
  // separator is a point and digits are not grouped.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  const TNumberFormat format = CurrentNumberFormat();
  EXPECT_EQ(format.Decimal, ".");
  EXPECT_EQ(format.Thousands, "");
  EXPECT_TRUE(CheckFloat("1.5"));
  EXPECT_FALSE(CheckFloat("1,5"));
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FloatToText, ShortestFormWithTheRegionalSeparator) {
  struct Case {
    double value;
    const TNumberFormat& format;
    const char* text;
  };
  const Case cases[] = {
      {10, kPlainC, "10"},
      {10, kCommaPoint, "10"},
      {0.5, kPlainC, "0.5"},
      {0.5, kCommaPoint, "0,5"},
      {0.5, kCommaNbsp, "0,5"},
      {-1.25, kCommaPoint, "-1,25"},
      {0.1, kPlainC, "0.1"},
      {-2147483648.0, kCommaPoint, "-2147483648"},
      {2147483647.0, kPlainC, "2147483647"},
      {0, kPlainC, "0"},
      {1e20, kPlainC, "100000000000000000000"},  // bounds are read by people: no exponents
      {100000, kPlainC, "100000"},
      {2000000000, kCommaPoint, "2000000000"},
      {0.00001, kCommaPoint, "0,00001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToText(c.value, c.format), c.text) << c.value;
  }
}

TEST(FloatToText, ReadsBackUnderTheSameFormat) {
  for (const TNumberFormat* format : {&kPlainC, &kCommaPoint, &kCommaNbsp}) {
    for (const double value : {0.1, 1.0 / 3, -7.5e-8, 123456.789, 1e300}) {
      double back = 0;
      ASSERT_TRUE(TryConvertFloat(FloatToText(value, *format), *format, back)) << FloatToText(value, *format);
      EXPECT_EQ(back, value) << FloatToText(value, *format);
    }
  }
}

}  // namespace
}  // namespace zkv
