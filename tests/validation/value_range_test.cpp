// Reading "cat_range" and testing numbers against the bounds it gives.
#include "validation/value_range.h"

#include <gtest/gtest.h>

#include <optional>

namespace zkv {
namespace {

// Two results mean that there is no range: empty bounds when the rule gives none, and "e" for both
// when its text is unusable. One bad bound spoils the pair, so "1,a" does not keep its 1. Blanks
// around the whole text are cut, but one before the comma stays with the first number and makes it
// fail. Bounds must be integers, even though float parameters use them too.
TEST(ReadRange, Table) {
  struct Case {
    // Optional, because an absent text and an empty one differ: the first gives empty bounds, the
    // second "e".
    std::optional<std::string_view> text;
    const char* min;
    const char* max;
  };
  const Case cases[] = {
      {std::nullopt, "", ""},  // no cat_range at all
      {"1,10", "1", "10"},
      {"0,5", "0", "5"},
      {"-10,-1", "-10", "-1"},
      {"1, 10", "1", " 10"},  // kept as written; leading blanks still convert
      {"  1,10  ", "1", "10"},
      {"$10,x20", "$10", "x20"},
      {"5,1", "5", "1"},  // reversed bounds are kept: no value can pass
      {"10", "e", "e"},
      {"1,", "e", "e"},
      {",10", "e", "e"},
      {"a,10", "e", "e"},
      {"1,a", "e", "e"},
      {"1.5,10", "e", "e"},
      {"0.5,10", "e", "e"},
      {"1 ,10", "e", "e"},  // a blank after a number does not convert
      {"1,10,20", "e", "e"},
      {"e,e", "e", "e"},
      {"", "e", "e"},
      {"   ", "e", "e"},
      {",", "e", "e"},
  };
  for (const Case& c : cases) {
    const TRange range = ReadRange(c.text);
    const std::string name = c.text ? std::string(*c.text) : "(none)";
    EXPECT_EQ(range.Min, c.min) << name;
    EXPECT_EQ(range.Max, c.max) << name;
  }
}

// Case is ignored here, unlike in ReadTypeKeyword: "INT" reads a range although that function does
// not know the keyword. Blanks are not cut, and list types read no range.
TEST(ReadRange, OnlyIntAndFloatParametersReadARange) {
  struct Case {
    const char* type;
    bool reads;
  };
  for (const Case& c : {Case{"int", true}, Case{"INT", true}, Case{"Float", true}, Case{"str", false},
                        Case{"var", false}, Case{"array of int", false}, Case{"array of float", false},
                        Case{" int", false}}) {
    EXPECT_EQ(TypeReadsRange(c.type), c.reads) << c.type;
    // The text is a good range in every row, so empty bounds can only come from the type.
    const TRange range = ReadRangeForType(c.type, "1,10");
    EXPECT_EQ(range.Min, c.reads ? "1" : "") << c.type;
    EXPECT_EQ(range.Max, c.reads ? "10" : "") << c.type;
  }
}

TEST(RangeInForce, IntBoundsConvertAsIntegers) {
  const auto bounds = IntRangeInForce(ReadRange("1,10"));
  ASSERT_TRUE(bounds);
  // Both ends and their outer neighbours, to fix that the bounds themselves are inside.
  for (const auto& [value, inside] : {std::pair{1, true}, {10, true}, {0, false}, {11, false}, {5, true}}) {
    EXPECT_EQ(bounds->Contains(value), inside) << value;
  }
  // "$10" is hexadecimal 16 and "%11111" is binary 16 + 8 + 4 + 2 + 1 = 31. The blank in front
  // does not stop the conversion.
  const auto prefixed = IntRangeInForce(TRange{" $10", "%11111"});
  ASSERT_TRUE(prefixed);
  EXPECT_EQ(prefixed->Min, 16);
  EXPECT_EQ(prefixed->Max, 31);
  EXPECT_FALSE(IntRangeInForce(TRange{}));
  EXPECT_FALSE(IntRangeInForce(TRange{"e", "e"}));
  // One bound that does not convert drops the whole range; it does not leave a range open at one
  // end.
  EXPECT_FALSE(IntRangeInForce(TRange{"1", "e"}));
}

// The comma in cat_range separates the bounds even where it is also the decimal separator: "0,5"
// is 0 to 5 and not one half.
TEST(RangeInForce, FloatBoundsMustConvertBothWays) {
  const TNumberFormat comma{",", "."};
  const auto bounds = FloatRangeInForce(ReadRange("0,5"), comma);
  ASSERT_TRUE(bounds);
  EXPECT_TRUE(bounds->Contains(0));
  EXPECT_TRUE(bounds->Contains(5));
  EXPECT_TRUE(bounds->Contains(4.999));
  EXPECT_FALSE(bounds->Contains(5.001));
  EXPECT_FALSE(bounds->Contains(-0.001));
  // An integer with a base prefix is no float: no range.
  EXPECT_FALSE(FloatRangeInForce(TRange{"$1", "10"}, comma));
  // Where a blank groups digits, " 10" is no float either.
  EXPECT_FALSE(FloatRangeInForce(ReadRange("1, 10"), TNumberFormat{",", " "}));
  EXPECT_TRUE(FloatRangeInForce(ReadRange("1, 10"), comma));
  EXPECT_FALSE(FloatRangeInForce(TRange{"e", "e"}, comma));
}

// A whole float bound prints without a decimal part, and the grouping separator is not used.
TEST(BoundText, IntegersInDecimalFloatsShortestWithTheRegionalSeparator) {
  EXPECT_EQ(BoundText(std::int32_t{16}), "16");
  // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign is
  // applied.
  EXPECT_EQ(BoundText(std::int32_t{-2147483647 - 1}), "-2147483648");
  EXPECT_EQ(BoundText(10.0, TNumberFormat{",", "."}), "10");
  EXPECT_EQ(BoundText(0.5, TNumberFormat{",", "."}), "0,5");
  EXPECT_EQ(BoundText(0.5, TNumberFormat{".", ""}), "0.5");
}

}  // namespace
}  // namespace zkv
