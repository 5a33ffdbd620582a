// The time a run may take and the bytes it may copy: statements that each
// copy a lot stay under the statement limit, so these two stop them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "script_runner.h"

namespace zkv::pascal::test {
namespace {

using std::chrono::milliseconds;

struct TCopyCase {
  const char* name;
  const char* script;  // copies without end; `s` starts as 4 KiB of text
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TCopyCase& c, std::ostream* os) { *os << c.name; }

const TCopyCase kCopyCases[] = {
    {"copy", "while True do t := Copy(s, 2, Length(s));"},
    {"concatenation", "while True do t := s + 'x';"},
    {"variable", "while True do t := s;"},
    {"append", "while True do begin t := ''; t := t + s; end;"},
    {"insert", "while True do begin Insert('x', s, 1); Delete(s, 1, 1); end;"},
    {"delete", "while Length(s) > 0 do Delete(s, 1, 1);"},
    {"string_of_char", "while True do t := StringOfChar('x', 4096);"},
    {"int_to_str", "while True do t := IntToStr(High(Int64));"},
    {"upper_case", "while True do t := UpperCase(s);"},
    {"set_length", "while True do begin SetLength(t, 0); SetLength(t, 4096); end;"},
    {"value_parameter", "while True do Take(s);"},
    {"record", "while True do b := a;"},
    {"static_array", "while True do y := x;"},
    {"not_catchable", "try while True do t := Copy(s, 1, 4096); except WriteDebugLog('caught'); end;"},
};

class CopyBudgetTest : public ::testing::TestWithParam<TCopyCase> {};

TEST_P(CopyBudgetTest, StopsARunThatCopiesWithoutEnd) {
  TPascalLimits limits;
  limits.maxStatements = 100'000'000;
  limits.maxCopiedBytes = 1u << 20;
  const std::string script =
      "type R = record s: string; n: Integer; end;\n"
      "var s, t: string; i: Integer; a, b: R; x, y: array[1..100] of Integer;\n"
      "procedure Take(v: string); begin end;\n"
      "begin\n"
      "  s := StringOfChar('a', 4096); a.s := s;\n  " +
      std::string(GetParam().script) + "\nend.";
  const TScriptResult r = RunScript(script, {}, limits);
  ASSERT_TRUE(r.compiled) << r.messages.front();
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "String copy limit exceeded (1048576 bytes)");
  EXPECT_EQ(r.output, "");
}

INSTANTIATE_TEST_SUITE_P(Operations, CopyBudgetTest, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<TCopyCase>& p) { return std::string(p.param.name); });

// A clock the script itself moves on, through the host function Wait(ms).
class TManualClock final : public TRunClock {
 public:
  TTimePoint Now() const override { return now; }
  TTimePoint now{};
};

struct TTimedRun {
  bool ran = false;
  std::string output;
  TPascalRuntimeError error;
  std::uint64_t statements = 0;
};

TTimedRun RunTimed(const std::string& script, std::chrono::nanoseconds maxRunTime) {
  TManualClock clock;
  TPascalEngine engine;
  engine.SetClock(&clock);
  engine.Limits().maxRunTime = maxRunTime;
  TTimedRun r;
  AddDebugLog(engine, r.output);
  engine.RegisterFunction("procedure Wait(Ms: Integer);",
                          [&clock](TPascalCall& c) { clock.now += milliseconds(c.GetInt(0)); });
  EXPECT_TRUE(engine.Compile(script)) << engine.Messages().front();
  r.ran = engine.Run();
  r.error = engine.RuntimeError();
  r.statements = engine.LastStatementCount();
  return r;
}

TEST(RunTimeLimitTest, StopsALoopOnceItsTimeIsUp) {
  const TTimedRun r = RunTimed("begin Wait(1500); WriteDebugLog('a'); Wait(600); while True do ; end.", milliseconds(2000));
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "Time limit exceeded (2000 ms)");
  EXPECT_EQ(r.output, "a");
  // Read every so many statements, not only before the run.
  EXPECT_LE(r.statements, 2100u);
}

TEST(RunTimeLimitTest, ARunWithinItsTimeEndsNormally) {
  const TTimedRun r = RunTimed("var i: Integer; begin for i := 1 to 100000 do ; Wait(1999); WriteDebugLog('done'); end.",
                               milliseconds(2000));
  EXPECT_TRUE(r.ran) << r.error.text;
  EXPECT_EQ(r.output, "done");
}

TEST(RunTimeLimitTest, NoLimitUnlessOneIsSet) {
  const TTimedRun r = RunTimed("var i: Integer; begin Wait(3600000); for i := 1 to 100000 do ; WriteDebugLog('done'); end.",
                               std::chrono::nanoseconds(0));
  EXPECT_TRUE(r.ran) << r.error.text;
  EXPECT_EQ(r.output, "done");
}

// One statement that copies a megabyte is reason enough to look at the
// clock: the run stops at that statement, not 1024 statements later.
TEST(RunTimeLimitTest, ALargeCopyLooksAtTheClock) {
  const TTimedRun r = RunTimed(
      "var s, t: string;\n"
      "begin\n"
      "  s := StringOfChar('x', 2 * 1024 * 1024); Wait(2500);\n"
      "  t := Copy(s, 2, Length(s));\n"
      "  WriteDebugLog('after');\n"
      "end.",
      milliseconds(2000));
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "Time limit exceeded (2000 ms)");
  EXPECT_EQ(r.error.row, 4);
  EXPECT_EQ(r.output, "");
}

// The shape of the script from the field, on the machine's clock: without
// the limit it runs for minutes; with it, it ends in about its time.
TEST(RunTimeLimitTest, MegabyteCopiesInALoopEndInAboutTheTimeLimit) {
  TPascalLimits limits;
  limits.maxRunTime = milliseconds(300);
  limits.maxCopiedBytes = UINT64_MAX;
  const auto started = std::chrono::steady_clock::now();
  const TScriptResult r = RunScript(
      "var s, t: string; i: Integer;\n"
      "begin s := StringOfChar('x', 8 * 1024 * 1024); for i := 1 to 1000000 do t := Copy(s, 2, Length(s)); end.",
      {}, limits);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "Time limit exceeded (300 ms)");
  EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace zkv::pascal::test

namespace zkv::pascal::test {
namespace {

// A search whose pattern almost matches at every place is one statement of
// hours; it has to stop at the time limit too.
TEST(RunTimeLimitTest, ASearchThatAlmostMatchesEverywhereEndsInAboutTheTimeLimit) {
  TPascalLimits limits;
  limits.maxRunTime = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  const TScriptResult r = RunScript(
      "var s, sub: string;\n"
      "begin\n"
      "  s := StringOfChar('a', 4 * 1024 * 1024); sub := StringOfChar('a', 2 * 1024 * 1024) + 'b';\n"
      "  WriteDebugLog(IntToStr(Pos(sub, s)));\n"
      "end.",
      {}, limits);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "Time limit exceeded (300 ms)");
  EXPECT_EQ(r.error.row, 4);
  EXPECT_LT(took, std::chrono::seconds(3));
}

// The search that can stop between places finds what a plain one finds.
TEST(PosTest, FindsTheFirstPlace) {
  struct TPosCase {
    std::string sub;
    std::string s;
  };
  const std::string far = std::string(1 << 20, 'a') + "b" + std::string(5, 'a') + "b";
  const std::string longPattern = "y" + std::string(600000, 'a') + "b";
  const std::string withLong = std::string(1 << 20, 'x') + longPattern + "z";
  const TPosCase cases[] = {
      {"ab", far},        {"b", far},       {"aaaaab", far},    {"c", far},
      {far, far},         {far + "a", far}, {longPattern, withLong}, {longPattern + "x", withLong},
      {"abc", "xxabcabc"}, {"abc", "ab"},   {"", "abc"},        {"a", "a"},
      {"aab", "aaab"},
  };
  for (const TPosCase& c : cases) {
    TPascalEngine engine;
    std::string output;
    AddDebugLog(engine, output);
    engine.RegisterFunction("function Sub: string;", [&c](TPascalCall& call) { call.ReturnString(c.sub); });
    engine.RegisterFunction("function Text: string;", [&c](TPascalCall& call) { call.ReturnString(c.s); });
    ASSERT_TRUE(engine.Compile("begin WriteDebugLog(IntToStr(Pos(Sub, Text))); end.")) << engine.Messages().front();
    ASSERT_TRUE(engine.Run()) << engine.RuntimeError().text;
    const std::size_t at = c.sub.empty() ? std::string::npos : c.s.find(c.sub);
    EXPECT_EQ(output, std::to_string(at == std::string::npos ? 0 : at + 1)) << c.sub.substr(0, 10) << " in " << c.s.size();
  }
}

}  // namespace
}  // namespace zkv::pascal::test
