// The format tests of single values, one table per test.
#include "validation/value_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace zkv {
namespace {

using namespace std::string_literals;

// The value is a std::string and not a char pointer, so that a row with a zero character keeps its
// full length and the check sees that character.
struct Case {
  std::string value;
  bool passes;
};

// Runs one check over its table. The parameter type fixes the signature, one text in and a bool
// out, so a check that also gives a number, like the second form of CheckInteger, needs a loop of
// its own.
void ExpectTable(bool (*check)(std::string_view), std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.value), c.passes) << '"' << c.value << '"';
  }
}

// Four numbers of one to three digits, each at most 255 and the first at most 223. The digit count
// matters apart from the value: "010" passes, but "0004" fails although it is only 4. A line break
// or zero character at the end also fails, as nothing may follow the last number.
TEST(CheckIP, HostAddresses) {
  ExpectTable(CheckIP, {
                           {"0.0.0.0", true},
                           {"223.1.1.1", true},
                           {"223.255.255.255", true},
                           {"010.001.0.1", true},  // leading zeros are allowed
                           {"192.168.1.1", true},
                           {" 0.0.0.0", false},  // the match must be the whole value
                           {"0.0.0.0 ", false},
                           {"10.0.0.1/24", false},
                           {"x10.0.0.1", false},
                           {"10.0.0.1\n", false},
                           {"224.1.1.1", false},  // multicast and above
                           {"224.0.0.1", false},
                           {"255.255.255.255", false},
                           {"192.168.1.256", false},
                           {"1.2.3", false},
                           {"1.2.3.4.5", false},
                           {"1234.1.1.1", false},
                           {"1.2.3.0004", false},
                           {"1..2.3", false},
                           {"+1.2.3.4", false},
                           {"", false},
                           {"10.0.0.1\0"s, false},
                       });
}

TEST(CheckMulticast, GroupAddresses) {
  ExpectTable(CheckMulticast, {
                                  {"224.0.1.0", true},
                                  {"239.255.255.255", true},
                                  {"230.1.2.3", true},
                                  {"224.000.001.000", true},
                                  {"224.0.0.255", false},  // the local block
                                  {"224.0.0.0", false},
                                  {"240.0.0.0", false},
                                  {"223.255.255.255", false},
                                  {"239.1.2.3x", false},
                                  {" 230.1.2.3", false},
                                  {"239.1.2.300", false},
                                  {"300.1.2.3", false},
                                  {"0224.0.1.0", false},
                                  {"", false},
                              });
}

// Unlike CheckIP, this looks for the shape inside the value and does not bound the numbers, so a
// pass says only that four groups of digits, a colon and a digit occur somewhere. The digit must
// follow the colon directly: a blank between them fails.
TEST(CheckIPPort, PatternFoundAnywhere) {
  ExpectTable(CheckIPPort, {
                               {"10.0.0.1:80", true},
                               {"10.0.0.1:99999", true},  // the port is not bounded
                               {"999.999.999.999:1", true},
                               {"server 10.0.0.1:80 backup", true},
                               {"1234.5.6.7:8", true},  // "234.5.6.7:8" inside it
                               {"10.0.0.1", false},
                               {"10.0.0.1:", false},
                               {"10.0.0.1: 80", false},
                               {"10.0.0.1/24", false},
                               {":80", false},
                               {"", false},
                           });
}

// The same search as for CheckIPPort, with a slash in place of the colon. All four groups are
// needed, so "10.0.0/8" fails, and so does a slash with no digit after it.
TEST(CheckCIDR, PatternFoundAnywhere) {
  ExpectTable(CheckCIDR, {
                             {"10.0.0.0/8", true},
                             {"10.0.0.0/99", true},  // the prefix length is not bounded
                             {"x10.0.0.0/8y", true},
                             {"300.0.0.0/8", true},
                             {"10.0.0.0", false},
                             {"10.0.0.0/", false},
                             {"10.0.0.0:8", false},
                             {"10.0.0/8", false},
                             {"", false},
                         });
}

// Exactly one of four words, after spaces and tabs at the ends are dropped. A line break is not
// dropped, digits do not count as truth values, and a second word makes the value fail.
TEST(CheckBool, LowerCaseWordsWithBlanksAround) {
  ExpectTable(CheckBool, {
                             {"true", true},
                             {"false", true},
                             {"yes", true},
                             {"no", true},
                             {"  yes  ", true},
                             {"Yes", false},
                             {"TRUE", false},
                             {"1", false},
                             {"0", false},
                             {"ye", false},
                             {"yes no", false},
                             {"\tyes", true},  // tabs are blanks, as for every other type
                             {"no\t ", true},
                             {"\nyes", false},
                             {"yes\0"s, false},
                             {"", false},
                             {"   ", false},
                         });
}

// Only the length counts: a blank and a single zero character both pass.
TEST(CheckText, AtLeastOneCharacterUntrimmed) {
  ExpectTable(CheckText, {{"", false}, {" ", true}, {"x", true}, {"\0"s, true}});
}

// Leading blanks and a base prefix are accepted, trailing blanks are not. "$2A" is 2 * 16 + 10 =
// 42, and a sign may stand before the prefix, so "-0x10" is -16. The limits are those of 32 bits:
// 2147483647 passes and one more fails instead of wrapping round.
TEST(CheckInteger, UsesTheIntegerConversionAndGivesTheNumber) {
  struct IntCase {
    const char* value;
    bool passes;
    // Read only for rows that pass; the 0 in the others is a filler.
    std::int32_t number;
  };
  const IntCase cases[] = {
      {" 42", true, 42},          {"42 ", false, 0},          {"$2A", true, 42},
      {"-0x10", true, -16},       {"2147483647", true, INT32_MAX}, {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN}, {"", false, 0},       {"-", false, 0},
      {"1.0", false, 0},          {"0X2A", false, 0},         {"X2A", true, 42},
      {"\t7", true, 7},
  };
  for (const IntCase& c : cases) {
    // Both forms of the check run on each row, so they cannot come to differ in what they accept.
    EXPECT_EQ(CheckInteger(c.value), c.passes) << c.value;
    // No row converts to 777, so finding it afterwards shows that a failed check left the caller's
    // number alone.
    std::int32_t number = 777;
    EXPECT_EQ(CheckInteger(c.value, number), c.passes) << c.value;
    EXPECT_EQ(number, c.passes ? c.number : 777) << c.value;
  }
}

}  // namespace
}  // namespace zkv
