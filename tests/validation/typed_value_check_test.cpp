// The keyword table and the tests a keyword applies to single and list values.
#include "validation/typed_value_check.h"

#include <gtest/gtest.h>

namespace zkv {
namespace {

// The first text is the decimal separator, the second the one that groups digits, so this format
// reads "1.5" and groups nothing.
const TNumberFormat kPoint{".", ""};
// The format the other way round: "0,5" is one half, and "1.5" is no number at all, because a
// point here only groups digits.
const TNumberFormat kComma{",", "."};
// Both bounds empty, which is what ReadRange gives for a parameter without cat_range, so only the
// format of a value is tested.
const TRange kNoRange{};
// Both ends belong to the range: the rows below let 1 and 10 pass and fail 0 and 11.
const TRange kOneToTen{"1", "10"};

// Each keyword is read into two independent answers, the element type and whether it is a list. A
// keyword can therefore be a list of an unknown type: "array of var" gives Unknown with the list
// flag set, although "var" alone is in the table.
TEST(ReadTypeKeyword, Table) {
  using T = TValueType;
  struct Case {
    const char* keyword;
    // Unknown stands for a keyword outside the table. The blank counts too: "int " and "array of
    // int" with two blanks both end here.
    TValueType element;
    bool isList;
  };
  const Case cases[] = {
      {"var", T::Var, false},
      {"int", T::Int, false},
      {"float", T::Float, false},
      {"str", T::Str, false},
      {"bool", T::Bool, false},
      {"ip", T::IP, false},
      {"cidr", T::CIDR, false},
      {"ipport", T::IPPort, false},
      {"ipmcast", T::IPMcast, false},
      {"array of int", T::Int, true},
      {"array of float", T::Float, true},
      {"array of str", T::Str, true},
      {"array of bool", T::Bool, true},
      {"array of ip", T::IP, true},
      {"array of cidr", T::CIDR, true},
      {"array of ipport", T::IPPort, true},
      {"array of ipmcast", T::IPMcast, true},
      // Compared exactly, case included...
      {"Int", T::Unknown, false},
      {"INT", T::Unknown, false},
      {"int ", T::Unknown, false},
      {"integer", T::Unknown, false},
      {"", T::Unknown, false},
      {"arr", T::Unknown, false},
      // ...but "array" in any case always makes a list.
      {"Array of int", T::Unknown, true},
      {"ARRAY OF INT", T::Unknown, true},
      {"array", T::Unknown, true},
      {"arrayofint", T::Unknown, true},
      {"array of var", T::Unknown, true},
      {"array of  int", T::Unknown, true},
  };
  // The keyword is printed in quotes on a failure, since several rows differ only by a blank or
  // are empty.
  for (const Case& c : cases) {
    const TTypeKeyword type = ReadTypeKeyword(c.keyword);
    EXPECT_EQ(type.Element, c.element) << '"' << c.keyword << '"';
    EXPECT_EQ(type.IsList, c.isList) << '"' << c.keyword << '"';
  }
}

// The outcome a row expects: no failure at all, text that is not of the type, or a number of the
// right type outside the bounds.
enum class Expect { Pass, Format, Range };

// One row for a value that is not a list. Range and format are references, so a row should name a
// constant above or a local of the test, which live as long as the table.
struct ScalarCase {
  const char* keyword;
  const char* value;
  const TRange& range;
  const TNumberFormat& format;
  Expect expect;
  const char* min;  // bound texts of a range failure
  const char* max;
};

// Runs each keyword through the whole check and compares the single failure it may give. The
// format is tested first: "42 " against 1 to 10 gives a format failure and no range failure, as
// there is no number to compare.
TEST(CheckTypedValue, SingleValues) {
  // Bounds with hexadecimal prefixes: "$1" is 1 and "x10" is 16, so 17 is one too high. They
  // convert as integers only, so the float row with 7 runs without a range.
  const TRange prefixed{"$1", "x10"};
  // The lower bound is above the upper one, so no number can lie inside. The value 3 fails and the
  // bounds are reported as written, 5 and 1, not swapped.
  const TRange reversed{"5", "1"};
  const TRange zeroToFive{"0", "5"};
  // ReadRange gives this pair for a cat_range it cannot use. Neither text converts, so no range is
  // in force and 99 passes.
  const TRange unbounded{"e", "e"};
  // Bounds long enough for a float to be printed with an exponent, which the rows for int and
  // float both rule out.
  const TRange large{"100000", "2000000000"};
  const ScalarCase cases[] = {
      {"int", "1", kOneToTen, kPoint, Expect::Pass, "", ""},
      {"int", "10", kOneToTen, kPoint, Expect::Pass, "", ""},
      {"int", "0", kOneToTen, kPoint, Expect::Range, "1", "10"},
      {"int", "11", kOneToTen, kPoint, Expect::Range, "1", "10"},
      {"int", "$2A", kOneToTen, kPoint, Expect::Range, "1", "10"},
      {"int", "17", prefixed, kPoint, Expect::Range, "1", "16"},  // bounds print in decimal
      {"int", "3", reversed, kPoint, Expect::Range, "5", "1"},
      {"int", " 42", kNoRange, kPoint, Expect::Pass, "", ""},
      {"int", "42 ", kOneToTen, kPoint, Expect::Format, "", ""},  // no range test without a number
      {"int", "1,2", kNoRange, kPoint, Expect::Format, "", ""},   // a single value is not split
      {"int", "", kNoRange, kPoint, Expect::Format, "", ""},
      {"int", "99", unbounded, kPoint, Expect::Pass, "", ""},
      {"int", "0X2A", kNoRange, kPoint, Expect::Format, "", ""},  // "0x" is a prefix, "0X" is not
      {"int", "0x2A", kNoRange, kPoint, Expect::Pass, "", ""},
      {"int", "X2A", kNoRange, kPoint, Expect::Pass, "", ""},
      {"int", "5", large, kPoint, Expect::Range, "100000", "2000000000"},
      {"float", "5", large, kPoint, Expect::Range, "100000", "2000000000"},  // bounds in full, no exponent
      {"float", "\t1.5\t", zeroToFive, kPoint, Expect::Pass, "", ""},       // tabs are blanks for every type
      {"bool", "\tyes", kNoRange, kPoint, Expect::Pass, "", ""},
      {"float", "0,5", zeroToFive, kComma, Expect::Pass, "", ""},
      {"float", "5,5", zeroToFive, kComma, Expect::Range, "0", "5"},
      {"float", "-0,5", zeroToFive, kComma, Expect::Range, "0", "5"},
      {"float", "1.5", zeroToFive, kComma, Expect::Format, "", ""},
      {"float", "1.5", zeroToFive, kPoint, Expect::Pass, "", ""},
      {"float", "7", prefixed, kPoint, Expect::Pass, "", ""},  // "$1" is no float: no range
      {"float", "abc", kNoRange, kPoint, Expect::Format, "", ""},
      {"str", "", kNoRange, kPoint, Expect::Format, "", ""},
      {"str", " ", kNoRange, kPoint, Expect::Pass, "", ""},
      {"bool", " yes ", kNoRange, kPoint, Expect::Pass, "", ""},
      {"bool", "Yes", kNoRange, kPoint, Expect::Format, "", ""},
      {"ip", "10.0.0.1", kNoRange, kPoint, Expect::Pass, "", ""},
      {"ip", "224.0.0.1", kNoRange, kPoint, Expect::Format, "", ""},
      {"cidr", "10.0.0.0/8", kNoRange, kPoint, Expect::Pass, "", ""},
      {"cidr", "10.0.0.0", kNoRange, kPoint, Expect::Format, "", ""},
      {"ipport", "10.0.0.1:80", kNoRange, kPoint, Expect::Pass, "", ""},
      {"ipport", "10.0.0.1", kNoRange, kPoint, Expect::Format, "", ""},
      {"ipmcast", "239.1.1.1", kNoRange, kPoint, Expect::Pass, "", ""},
      {"ipmcast", "10.0.0.1", kNoRange, kPoint, Expect::Format, "", ""},
      // Nothing is tested for "var" or a keyword outside the table.
      {"var", "", kOneToTen, kPoint, Expect::Pass, "", ""},
      {"Int", "x", kOneToTen, kPoint, Expect::Pass, "", ""},
      {"integer", "x", kOneToTen, kPoint, Expect::Pass, "", ""},
  };
  for (const ScalarCase& c : cases) {
    const std::string name = std::string(c.keyword) + " \"" + c.value + '"';
    const TTypedValueCheck check = CheckTypedValue(c.keyword, c.value, c.range, c.format);
    EXPECT_FALSE(check.Type.IsList) << name;
    // A passing row has no failure to look at, so it must leave before Failures[0] is read.
    if (c.expect == Expect::Pass) {
      EXPECT_TRUE(check.Passed()) << name;
      continue;
    }
    // ASSERT rather than EXPECT, because the next line indexes the list. It leaves the whole test,
    // so the rows after a wrong count are not run.
    ASSERT_EQ(check.Failures.size(), 1u) << name;
    const TValueFailure& failure = check.Failures[0];
    EXPECT_EQ(failure.Kind, c.expect == Expect::Range ? TCheckFailure::Range : TCheckFailure::Format) << name;
    // Index -1 with an empty element text means that the value itself failed, not an element of a
    // list. List failures count from 0 instead.
    EXPECT_EQ(failure.ElementIndex, -1) << name;
    EXPECT_EQ(failure.ElementValue, "") << name;
    // The bounds are compared for format failures too. Those rows hold empty texts, so a format
    // failure must not carry bounds even where a range was given, as in the row with "42 ".
    EXPECT_EQ(failure.Min, c.min) << name;
    EXPECT_EQ(failure.Max, c.max) << name;
  }
}

// The part of a failure that the list table compares. The bounds are left out here and tested on
// their own in ElementRangeFailuresCarryTheBounds.
struct ElementFailure {
  std::int32_t index;
  std::string value;
  TCheckFailure kind;
};

// Keeps the order of check.Failures, so the comparison with a row also fixes that failures come in
// the order of the elements.
std::vector<ElementFailure> ElementFailures(const TTypedValueCheck& check) {
  std::vector<ElementFailure> failures;
  for (const TValueFailure& f : check.Failures) failures.push_back({f.ElementIndex, f.ElementValue, f.Kind});
  return failures;
}

// EXPECT_EQ on two vectors compares their elements with this operator. It has to stay in the
// namespace of ElementFailure to be found from inside the library templates.
bool operator==(const ElementFailure& a, const ElementFailure& b) {
  return a.index == b.index && a.value == b.value && a.kind == b.kind;
}

// GoogleTest finds this function by its argument type and uses it to print a failed comparison.
// Without it the elements would show as raw bytes.
void PrintTo(const ElementFailure& f, std::ostream* os) {
  *os << '{' << f.index << ", \"" << f.value << "\", " << (f.kind == TCheckFailure::Range ? "range" : "format") << '}';
}

// Elements are tested one by one, and a bad one does not stop the rest. For "1,20,x,0" with 1 to
// 10, element 0 passes, 20 is out of range at index 1, "x" has the wrong format at index 2 and 0
// is out of range at index 3. Quotes are removed by the split before the test, while blanks stay:
// " 1" converts, " 2 " does not.
TEST(CheckTypedValue, ListsFailPerElement) {
  constexpr auto F = TCheckFailure::Format;
  constexpr auto R = TCheckFailure::Range;
  struct Case {
    const char* keyword;
    const char* value;
    const TRange& range;
    const TNumberFormat& format;
    std::vector<ElementFailure> failures;
  };
  const Case cases[] = {
      {"array of int", "1,,3", kNoRange, kPoint, {{1, "", F}}},
      {"array of int", "", kNoRange, kPoint, {}},  // no elements, nothing raised
      {"array of int", "1,20,x,0", kOneToTen, kPoint, {{1, "20", R}, {2, "x", F}, {3, "0", R}}},
      {"array of int", " 1, 2 ,3", kNoRange, kPoint, {{1, " 2 ", F}}},
      {"array of int", "\"7\",\"8,9\"", kNoRange, kPoint, {{1, "8,9", F}}},
      {"array of float", "\"1,5\",2,x", kNoRange, kComma, {{2, "x", F}}},
      {"array of float", "1.5,2", kNoRange, kComma, {{0, "1.5", F}}},
      {"array of float", "0.5,11", kOneToTen, kPoint, {{0, "0.5", R}, {1, "11", R}}},
      {"array of ip", "10.0.0.1,x,10.0.0.2", kNoRange, kPoint, {{1, "x", F}}},
      {"array of ip", "10.0.0.1, 10.0.0.2", kNoRange, kPoint, {{1, " 10.0.0.2", F}}},
      {"array of cidr", "10.0.0.0/8,10.0.0.0", kNoRange, kPoint, {{1, "10.0.0.0", F}}},
      {"array of ipport", "a 1.2.3.4:5 b,1.2.3.4", kNoRange, kPoint, {{1, "1.2.3.4", F}}},
      {"array of ipmcast", "224.0.1.0,224.0.0.1", kNoRange, kPoint, {{1, "224.0.0.1", F}}},
      {"array of bool", "yes,\"no\", Yes,", kNoRange, kPoint, {{2, " Yes", F}, {3, "", F}}},
      {"array of str", "a,,b,", kNoRange, kPoint, {{1, "", F}, {3, "", F}}},
      {"array of str", ",", kNoRange, kPoint, {{0, "", F}, {1, "", F}}},
      // A list keyword outside the table tests nothing.
      {"Array of int", "x,y", kNoRange, kPoint, {}},
      {"array", ",", kNoRange, kPoint, {}},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.keyword) + " \"" + c.value + '"';
    const TTypedValueCheck check = CheckTypedValue(c.keyword, c.value, c.range, c.format);
    // The list flag is expected even for keywords outside the table, whose elements are not
    // tested.
    EXPECT_TRUE(check.Type.IsList) << name;
    EXPECT_EQ(ElementFailures(check), c.failures) << name;
  }
}

// Bounds are reported as the converted numbers, not as the rule wrote them: "$1" becomes "1" and "
// 10" loses its blank.
TEST(CheckTypedValue, ElementRangeFailuresCarryTheBounds) {
  const TTypedValueCheck ints = CheckTypedValue("array of int", "5,11", TRange{"$1", " 10"}, kPoint);
  ASSERT_EQ(ints.Failures.size(), 1u);
  EXPECT_EQ(ints.Failures[0].Min, "1");
  EXPECT_EQ(ints.Failures[0].Max, "10");
  // The quotes keep "10,5" together as one element. With a decimal comma it is ten and a half,
  // just above 10, and the failure gives the element without its quotes.
  const TTypedValueCheck floats = CheckTypedValue("array of float", "\"10,5\"", TRange{"1", "10"}, kComma);
  ASSERT_EQ(floats.Failures.size(), 1u);
  EXPECT_EQ(floats.Failures[0].Kind, TCheckFailure::Range);
  EXPECT_EQ(floats.Failures[0].Min, "1");
  EXPECT_EQ(floats.Failures[0].Max, "10");
  EXPECT_EQ(floats.Failures[0].ElementValue, "10,5");
}

}  // namespace
}  // namespace zkv
