// Built-in functions in constant expressions: they fold at compile time with
// the values they give at run time, and they stand wherever a constant is
// required (constant declarations, array bounds, case labels).
#include <gtest/gtest.h>

#include <string>

#include "script_runner.h"

namespace zkv::pascal::test {
namespace {

// Runs short scripts that call Length, Chr, Ord, Round and Trunc where a constant is required, and
// compares the log they write, or the message that stops compilation, with a fixed text. The table
// feeds one parameterized test, which tells from the expected text whether the script must
// compile. A second test needs no fixed numbers: it computes a value twice in one script, as a
// constant and from a variable, and compares the two.
struct TFoldCase {
  const char* name;
  const char* script;
  const char* output;  // or the compiler's message when the script must not compile
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TFoldCase& c, std::ostream* os) { *os << c.name; }

// In from_other_constants, N is 5 * 2 = 10, X is Chr(97 + 5) = 'f' and R is Round(314.159...) =
// 314, which gives 10f314. In typed_constant_wraps, 300 does not fit a Byte and becomes 300 - 256
// = 44 without a message.
const TFoldCase kFoldCases[] = {
    {"constant_declarations",
     "const A = Length('abc'); B = Chr(65); C = Round(2.5); D = Trunc(2.7); E = Pi;\n"
     "begin WriteDebugLog(IntToStr(A) + B + IntToStr(C) + IntToStr(D) + ' ' + FloatToStr(E)); end.",
     "3A22 3.14159265358979"},
    {"round_halves_to_even_as_at_run_time",
     "const A = Round(0.5); B = Round(1.5); C = Round(-2.5); D = Round(3.5); E = Round(-2.6); F = Trunc(-2.7);\n"
     "begin WriteDebugLog(IntToStr(A) + ' ' + IntToStr(B) + ' ' + IntToStr(C) + ' ' + IntToStr(D) + ' ' + IntToStr(E) + ' ' + IntToStr(F)); end.",
     "0 2 -2 4 -3 -2"},
    {"from_other_constants",
     "const S = 'hello'; N = Length(S) * 2; X = Chr(Ord('a') + Length(S)); R = Round(Pi * 100);\n"
     "begin WriteDebugLog(IntToStr(N) + X + IntToStr(R)); end.",
     "10f314"},
    {"array_bounds",
     "var a: array[1..Length('abcd')] of Integer; b: array[Trunc(2.9)..Round(4.4)] of Char;\n"
     "begin WriteDebugLog(IntToStr(High(a)) + ' ' + IntToStr(Low(b)) + '..' + IntToStr(High(b))); end.",
     "4 2..4"},
    {"case_labels",
     "var i: Integer; c: Char;\n"
     "begin\n"
     "  for i := 1 to 4 do case i of Length('a'): WriteDebugLog('one'); Round(2.5): WriteDebugLog('two');"
     " Trunc(3.9)..Round(4.4): WriteDebugLog('three or four'); end;\n"
     "  c := 'B'; case c of Chr(65): WriteDebugLog('A'); Chr(66): WriteDebugLog('B'); end;\n"
     "end.",
     "one\ntwo\nthree or four\nthree or four\nB"},
    {"typed_constant_wraps", "const N: Byte = Round(300.4); begin WriteDebugLog(IntToStr(N)); end.", "44"},
    {"chr_out_of_range", "const B = Chr(256); begin end.", "[Error] (1:11): Out Of Range"},
    {"round_out_of_range", "const R = Round(1e300); begin end.", "[Error] (1:11): Out Of Range"},
    {"duplicate_label_seen", "var i: Integer; begin case i of 2: ; Round(2.5): ; end; end.",
     "[Error] (1:38): Duplicate case label"},
};

class ConstantFoldingTest : public ::testing::TestWithParam<TFoldCase> {};

TEST_P(ConstantFoldingTest, FoldsLikeTheRuntime) {
  const TFoldCase& c = GetParam();
  const TScriptResult r = RunScript(c.script);
  const std::string expected = c.output;
  // rfind with position 0 is a starts-with check, so a row that must compile cannot expect output
  // beginning with [Error].
  if (expected.rfind("[Error]", 0) == 0) {
    ASSERT_FALSE(r.compiled);
    EXPECT_EQ(r.messages.front(), expected);
    return;
  }
  ASSERT_TRUE(r.compiled) << r.messages.front();
  ASSERT_TRUE(r.ran) << r.error.text;
  EXPECT_EQ(r.output, expected);
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, ConstantFoldingTest, ::testing::ValuesIn(kFoldCases),
                         [](const ::testing::TestParamInfo<TFoldCase>& p) { return std::string(p.param.name); });

// A folded call and the same call on a variable agree on every argument.
TEST(ConstantFoldingTest, FoldedAndRunTimeResultsAgree) {
  // Kept as source text so that the constant and the variable get the same literal. The list has
  // ties of both signs, a value just under a tie, and 2^52 - 0.5, the largest double with a
  // fractional part.
  const char* const arguments[] = {"0.5", "1.5", "2.5", "-0.5", "-1.5", "2.4999999999", "4503599627370495.5",
                                   "-7.5", "1e15", "0"};
  for (const char* a : arguments) {
    const std::string arg = a;
    const TScriptResult r = RunScript(
        "const R = Round(" + arg + "); T = Trunc(" + arg + ");\n"
        "var x: Extended;\n"
        "begin x := " + arg + "; WriteDebugLog(IntToStr(R) + ' ' + IntToStr(Round(x)) + ' ' + IntToStr(T) + ' ' + IntToStr(Trunc(x))); end.");
    ASSERT_TRUE(r.compiled) << arg << ": " << r.messages.front();
    ASSERT_TRUE(r.ran) << arg << ": " << r.error.text;
    // The output holds folded Round, run-time Round, folded Trunc and run-time Trunc. For -1.5 it
    // is "-2 -2 -1 -1" with spaces at 2, 5 and 8, so -2 is compared with -2 and -1 with -1.
    const std::size_t first = r.output.find(' ');
    const std::size_t second = r.output.find(' ', first + 1);
    const std::size_t third = r.output.find(' ', second + 1);
    EXPECT_EQ(r.output.substr(0, first), r.output.substr(first + 1, second - first - 1)) << arg;
    EXPECT_EQ(r.output.substr(second + 1, third - second - 1), r.output.substr(third + 1)) << arg;
  }
}

}  // namespace
}  // namespace zkv::pascal::test
