// Hostile values: long lists, huge texts, NUL bytes and invalid UTF-8 give
// answers, never a crash, and the work grows with the length of the value.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "validation/number_format.h"
#include "validation/regex_pattern.h"
#include "validation/split_list.h"
#include "validation/typed_value_check.h"
#include "validation/value_checks.h"

namespace zkv {
namespace {

using namespace std::string_literals;

const TNumberFormat kPoint{".", ""};

// The separator goes between pieces only: Repeat("x", 3, ",") gives x,x,x. The reserve asks for
// one separator more than needed, so the text does not regrow while it is built.
std::string Repeat(std::string_view piece, std::size_t times, std::string_view separator = "") {
  std::string text;
  text.reserve(times * (piece.size() + separator.size()));
  for (std::size_t i = 0; i < times; ++i) {
    if (i > 0) text.append(separator);
    text.append(piece);
  }
  return text;
}

TEST(BadInput, TenThousandElementLists) {
  const std::string bad = Repeat("x", 10000, ",");
  const TTypedValueCheck check = CheckTypedValue("array of int", bad, TRange{}, kPoint);
  // Each bad element yields its own failure, in list order. Indexes start at 0, so the last of
  // 10000 is 9999.
  ASSERT_EQ(check.Failures.size(), 10000u);
  EXPECT_EQ(check.Failures.front().ElementIndex, 0);
  EXPECT_EQ(check.Failures.back().ElementIndex, 9999);
  EXPECT_EQ(check.Failures.back().ElementValue, "x");

  const std::string good = Repeat("10.0.0.1", 10000, ",");
  EXPECT_TRUE(CheckTypedValue("array of ip", good, TRange{}, kPoint).Passed());
  EXPECT_TRUE(CheckTypedValue("array of float", Repeat("1.5", 10000, ","), TRange{"1", "2"}, kPoint).Passed());
  // 5 converts but lies outside 6..9; a range failure is counted for each element just like a
  // failed conversion.
  EXPECT_EQ(CheckTypedValue("array of int", Repeat("5", 10000, ","), TRange{"6", "9"}, kPoint).Failures.size(),
            10000u);
}

TEST(BadInput, SplittingIsLinear) {
  // A quadratic split (erasing from the front, re-scanning per element)
  // would take minutes on these.
  EXPECT_EQ(SplitList(std::string(1000000, ',')).size(), 1000001u);
  // Between the outer quotes a doubled quote stands for one, so 2000000 characters shrink to
  // 1000000.
  const std::vector<std::string> quotes = SplitList("\"" + std::string(2000000, '"') + "\"");
  ASSERT_EQ(quotes.size(), 1u);
  EXPECT_EQ(quotes[0], std::string(1000000, '"'));
  // An opening quote without its partner makes the rest one element: the 500000 commas are text,
  // and just the quote itself is lost.
  const std::vector<std::string> unclosed = SplitList("\"" + Repeat("a,", 500000));
  ASSERT_EQ(unclosed.size(), 1u);
  EXPECT_EQ(unclosed[0].size(), 1000000u);
  EXPECT_EQ(SplitList(Repeat("\"a,\"\"b\"", 200000, ",")).size(), 200000u);
}

TEST(BadInput, HugeTextsGetAnAnswer) {
  const std::string digits(4000000, '7');
  const std::string dotted = Repeat("1.1.1.1", 500000, " ");
  struct Case {
    const char* name;
    std::string value;
    bool ip, cidr, ipport, mcast;
  };
  // The CIDR and address-with-port checks look for a match inside the text, so the last address
  // with its slash or colon is enough, despite millions of characters before it. The IP check
  // wants the whole value to be one address.
  const Case cases[] = {
      {"digits", digits, false, false, false, false},
      {"dotted", dotted, false, false, false, false},
      {"slash at the end", dotted + "/" + digits, false, true, false, false},
      {"colon at the end", dotted + ":" + digits, false, false, true, false},
      {"address with huge tail", "10.0.0.1" + digits, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckIP(c.value), c.ip) << c.name;
    EXPECT_EQ(CheckCIDR(c.value), c.cidr) << c.name;
    EXPECT_EQ(CheckIPPort(c.value), c.ipport) << c.name;
    EXPECT_EQ(CheckMulticast(c.value), c.mcast) << c.name;
    EXPECT_FALSE(CheckBool(c.value)) << c.name;
    EXPECT_TRUE(CheckText(c.value)) << c.name;
    EXPECT_FALSE(CheckInteger(c.value)) << c.name;
  }
}

TEST(BadInput, HugeNumbersConvertOrFailCleanly) {
  double value = 0;
  EXPECT_FALSE(TryConvertFloat("1" + std::string(1000000, '0'), kPoint, value));  // beyond the double range
  // Underflow is no failure: the value is far below the smallest double, becomes 0 and the call
  // succeeds. Overflow, as above, returns false.
  ASSERT_TRUE(TryConvertFloat("0." + std::string(1000000, '0') + "1", kPoint, value));
  EXPECT_EQ(value, 0);
  // A 1 with 999999 zeros is beyond double by itself; only together with e-999999 does it come to
  // 1. Digits and exponent have to be weighed together, not converted one after the other.
  ASSERT_TRUE(TryConvertFloat("1" + std::string(999999, '0') + "e-999999", kPoint, value));
  EXPECT_DOUBLE_EQ(value, 1);
  // The exponent has 100000 digits and fits no integer type, yet its sign still decides: negative
  // gives 0, positive fails.
  ASSERT_TRUE(TryConvertFloat("1e-" + std::string(100000, '9'), kPoint, value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(TryConvertFloat("1e" + std::string(100000, '9'), kPoint, value));
  EXPECT_FALSE(TryConvertFloat(std::string(1000000, ' '), kPoint, value));
  EXPECT_FALSE(CheckInteger(std::string(1000000, '1')));
}

TEST(BadInput, NulBytesAndInvalidUtf8AreJustBytes) {
  struct Case {
    const char* name;
    std::string value;
    bool ip, ipport, boolean, integer, number;
  };
  // The s suffix keeps the NUL bytes; a plain literal would end at the first one. Some literals
  // are split because an escape takes the digits after it: "\010" would be one octal character
  // instead of a NUL and "10", and \xFE would also run on into the digits.
  const Case cases[] = {
      {"nul after address", "10.0.0.1\0"s, false, false, false, false, false},
      {"nul before pair", "\0" "10.0.0.1:80"s, false, true, false, false, false},
      {"nul inside", "10.0\0.0.1"s, false, false, false, false, false},
      {"nul after word", "yes\0"s, false, false, false, false, false},
      {"nul after digits", "12\0"s, false, false, false, false, false},
      {"invalid utf-8 around pair", "\xFF\xFE" "10.0.0.1:80\xC0", false, true, false, false, false},
      {"lone continuation bytes", "\x80\x80", false, false, false, false, false},
      {"overlong nul", "\xC0\x80", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckIP(c.value), c.ip) << c.name;
    EXPECT_EQ(CheckIPPort(c.value), c.ipport) << c.name;
    EXPECT_EQ(CheckBool(c.value), c.boolean) << c.name;
    EXPECT_EQ(CheckInteger(c.value), c.integer) << c.name;
    EXPECT_EQ(CheckFloat(c.value, kPoint), c.number) << c.name;
    EXPECT_TRUE(CheckText(c.value)) << c.name;
  }
  // Just the first comma splits; the second one and the NUL are inside quotes and stay in the
  // element.
  EXPECT_EQ(SplitList("\xFF,\"\xFE,\0\""s), (std::vector<std::string>{"\xFF", "\xFE,\0"s}));
}

TEST(RegexPattern, GroupsAndBadPatterns) {
  const TRegexPattern pattern(R"((\d+)-(x)?(\d+))");
  ASSERT_TRUE(pattern.IsValid());
  std::array<std::string_view, 5> groups;
  // Filled beforehand to show that Search also overwrites the slots of groups that did not match
  // or do not exist.
  groups.fill("stale");
  ASSERT_TRUE(pattern.Search("ab 12-34 cd", groups));
  EXPECT_EQ(groups[0], "12-34");
  EXPECT_EQ(groups[1], "12");
  EXPECT_EQ(groups[2], "");  // took no part
  EXPECT_EQ(groups[3], "34");
  EXPECT_EQ(groups[4], "");  // the pattern has no fourth group
  // The second number is missing. A failed search clears the whole-match slot too, so an old match
  // is not left standing there.
  EXPECT_FALSE(pattern.Search("12-", groups));
  EXPECT_EQ(groups[0], "");

  const TRegexPattern broken("(\\d+");
  // The unclosed parenthesis is reported by IsValid, and Search then simply finds nothing.
  EXPECT_FALSE(broken.IsValid());
  EXPECT_FALSE(broken.Search("123", groups));
  const TRegexPattern empty("");
  // A default string_view has a null data pointer; the empty pattern still matches it.
  EXPECT_TRUE(empty.Search(std::string_view(), groups));
}

TEST(RegexPattern, ChecksFromSeveralThreadsAgree) {
  // The patterns are shared; each thread has its own match data.
  const std::vector<std::pair<std::string, bool>> values = {
      {"10.0.0.1", true}, {"224.0.0.1", false}, {"1.2.3.4", true}, {"1.2.3.256", false}, {"x", false}};
  // Each thread writes only its own element, so the counters need no lock; they are read after the
  // joins.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop changes it while the threads run.
    threads.emplace_back([&values, &wrong, t] {
      for (int round = 0; round < 2000; ++round) {
        for (const auto& [value, isHost] : values) {
          if (CheckIP(value) != isHost) ++wrong[t];
          if (CheckCIDR(value + "/8") != (value != "x")) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace zkv
