// The engine as a host sees it: options, limits, host functions, reuse of
// compiled programs, and input meant to break the compiler.
#include <gtest/gtest.h>

#include <string>

#include "pascal/program.h"
#include "script_runner.h"

namespace zkv::pascal::test {
namespace {

// Drives the engine through the interface a host uses and checks what comes back: compiler
// messages, run-time errors, log output and values passed to C++ callbacks. Tests that need just a
// script, options and limits go through RunScript; those about registration, argument passing or
// program reuse build a TPascalEngine and register functions before compiling. Limit rows share
// one parameterized test that expects the run to fail with an exact text, while generated scripts
// with thousands of tokens or names check that the compiler ends with a message or a correct
// program.
TEST(EngineOptionsTest, IntegerDivisionAndRealDivision) {
  const char* script = "var i: Integer; begin i := 7; WriteDebugLog(FloatToStr(i / 2)); end.";
  // With default options / on two integers divides as integers before FloatToStr sees the value,
  // so 7 / 2 gives 3.
  EXPECT_EQ(RunScript(script).output, "3");
  TPascalOptions real;
  real.realDivision = true;
  EXPECT_EQ(RunScript(script, real).output, "3.5");
}

TEST(EngineOptionsTest, CompleteAndShortCircuitEvaluation) {
  const char* script =
      "function T(s: string; v: Boolean): Boolean; begin WriteDebugLog(s); Result := v; end;\n"
      "begin if T('a', False) and T('b', True) then ; if T('c', True) or T('d', True) then ; end.";
  // T logs its name before returning v, so the log shows which operands ran. By default the right
  // side runs even when the left one decides the result; with shortCircuit, False ends the and
  // after a, and True ends the or after c.
  EXPECT_EQ(RunScript(script).output, "a\nb\nc\nd");
  TPascalOptions shortCircuit;
  shortCircuit.shortCircuit = true;
  EXPECT_EQ(RunScript(script, shortCircuit).output, "a\nc");
}

struct TLimitCase {
  const char* name;
  const char* script;
  TPascalLimits limits;
  // Compared whole with the run-time error, so it repeats the number set in limits; changing one
  // means changing the other.
  const char* text;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.name; }

// Leaves maxMemory at its default. The limit under test has to be the first one reached:
// endless_recursion allows a million statements so that depth 50 stops it.
TPascalLimits With(std::uint64_t statements, std::uint32_t depth, std::size_t strings, std::size_t arrays) {
  TPascalLimits l;
  l.maxStatements = statements;
  l.maxCallDepth = depth;
  l.maxStringLength = strings;
  l.maxArrayLength = arrays;
  return l;
}

// Sets the other limits well above what the memory rows use, so that the byte budget is what stops
// the script. The error would otherwise name a different limit.
TPascalLimits WithMemory(std::size_t bytes) {
  TPascalLimits l = With(10'000'000, 100, 1u << 20, 1u << 20);
  l.maxMemory = bytes;
  return l;
}

// In string_by_concatenation the length doubles from 1 up to 512, and the next step asks for 1024,
// over the limit of 1000. In arrays_share_the_memory_budget three arrays make 18000 elements,
// which exceeds 1048576 bytes only if an element costs over 58 bytes on average, so a more compact
// element would need larger counts here.
const TLimitCase kLimitCases[] = {
    {"endless_while", "begin while True do ; end.", With(1000, 100, 100, 100), "Statement limit exceeded (1000)"},
    {"endless_repeat", "begin repeat until False; end.", With(1000, 100, 100, 100), "Statement limit exceeded (1000)"},
    {"long_for", "var i: Integer; begin for i := 0 to MaxInt do ; end.", With(5000, 100, 100, 100),
     "Statement limit exceeded (5000)"},
    {"endless_recursion", "procedure P; begin P; end; begin P; end.", With(1000000, 50, 100, 100),
     "Call depth limit exceeded (50)"},
    {"limit_not_catchable", "procedure P; begin P; end; begin try P; except WriteDebugLog('caught'); end; end.",
     With(1000000, 50, 100, 100), "Call depth limit exceeded (50)"},
    {"string_by_concatenation", "var s: string; begin s := 'x'; while True do s := s + s; end.",
     With(1000000, 100, 1000, 100), "String length limit exceeded (1000)"},
    {"string_by_setlength", "var s: string; begin SetLength(s, 1001); end.", With(1000, 100, 1000, 100),
     "String length limit exceeded (1000)"},
    {"string_by_stringofchar", "begin WriteDebugLog(StringOfChar('a', 5000)); end.", With(1000, 100, 1000, 100),
     "String length limit exceeded (1000)"},
    {"string_by_padding", "begin WriteDebugLog(PadL('a', 5000)); end.", With(1000, 100, 1000, 100),
     "String length limit exceeded (1000)"},
    {"array_by_setlength", "var a: array of Integer; begin SetLength(a, 101); end.", With(1000, 100, 1000, 100),
     "Array length limit exceeded (100)"},
    // One budget in bytes for everything the run holds, each object within its own limit.
    {"arrays_share_the_memory_budget", "var a, b, c: array of Integer; begin SetLength(a, 6000); SetLength(b, 6000); SetLength(c, 6000); end.",
     WithMemory(1 << 20), "Memory limit exceeded (1048576 bytes)"},
    {"strings_in_array_cells", "var a: array of string; i: Integer; begin SetLength(a, 100); for i := 0 to 99 do a[i] := StringOfChar('x', 20000); end.",
     WithMemory(1 << 20), "Memory limit exceeded (1048576 bytes)"},
    {"strings_in_variables_and_records", "type R = record s, t: string; end; var x, y, z: R;"
     " begin x.s := StringOfChar('x', 300000); x.t := x.s; y := x; z := y; end.",
     WithMemory(1 << 20), "Memory limit exceeded (1048576 bytes)"},
    {"string_grown_in_place", "var s: string; begin while True do begin s := s + StringOfChar('y', 20000); Insert('z', s, 1); end; end.",
     WithMemory(1 << 20), "Memory limit exceeded (1048576 bytes)"},
    {"frames_of_deep_recursion", "procedure P(n: Integer); var a: array[1..1000] of Integer; begin if n > 0 then P(n - 1); end; begin P(50); end.",
     WithMemory(1 << 20), "Memory limit exceeded (1048576 bytes)"},
    {"memory_limit_not_catchable", "var a: array of Integer; begin try SetLength(a, 100000); except WriteDebugLog('caught'); end; end.",
     WithMemory(1 << 20), "Memory limit exceeded (1048576 bytes)"},
};

class LimitTest : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(LimitTest, StopsTheRunNamingTheLimit) {
  const TLimitCase& c = GetParam();
  const TScriptResult r = RunScript(c.script, {}, c.limits);
  // Compilation must succeed, since these limits are meant to act while the script runs.
  ASSERT_TRUE(r.compiled) << r.messages.front();
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, c.text);
  // An empty log also proves that the handlers in limit_not_catchable and
  // memory_limit_not_catchable did not run, as they would log 'caught'.
  EXPECT_EQ(r.output, "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, LimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<TLimitCase>& p) { return std::string(p.param.name); });

TEST(LimitTest, BudgetsAreExactAtTheEdge) {
  // Eight statements: the for statement once per iteration and four assignments.
  const char* script = "var i, s: Integer; begin for i := 1 to 4 do s := s + i; end.";
  // A budget is the last amount allowed, not the first one refused: eight statements run with 8
  // and stop with 7.
  EXPECT_TRUE(RunScript(script, {}, With(8, 10, 10, 10)).ran);
  EXPECT_FALSE(RunScript(script, {}, With(7, 10, 10, 10)).ran);
  const char* recursion = "function D(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := D(n - 1); end;"
                          "begin D(9); end.";  // ten nested calls
  // D(9) down to D(0) is ten calls, and a limit of 10 lets them through, so the main block does
  // not count as a level.
  EXPECT_TRUE(RunScript(recursion, {}, With(1000, 10, 10, 10)).ran);
  EXPECT_FALSE(RunScript(recursion, {}, With(1000, 9, 10, 10)).ran);
}

TEST(LimitTest, DefaultDepthRecursesWithoutExhaustingTheNativeStack) {
  // A level with n above 0 adds one 'x', so the 991 nested calls from D(990) to D(0) end with a
  // string of length 990. The term multiplied by 0 leaves the result alone but puts more nested
  // operators into the expression that holds the recursive call.
  const char* script =
      "function D(n: Integer; s: string): Integer; begin if n = 0 then Result := Length(s) else "
      "Result := D(n - 1, s + 'x') + 0 * (1 + (2 * (3 + n))); end;\n"
      "begin WriteDebugLog(IntToStr(D(990, ''))); end.";
  const TScriptResult r = RunScript(script);
  ASSERT_TRUE(r.ran) << r.error.text;
  EXPECT_EQ(r.output, "990");
}

TEST(LimitTest, StaticTypeBeyondArrayLimitDoesNotCompile) {
  TPascalLimits limits;
  // Neither dimension alone passes 1000, but the type has 100 * 100 = 10000 elements, so the check
  // must use the product. The message points at the first bound, column 14.
  limits.maxArrayLength = 1000;
  const TScriptResult r = RunScript("var a: array[1..100, 1..100] of Integer; begin end.", {}, limits);
  EXPECT_FALSE(r.compiled);
  EXPECT_EQ(r.messages.front(), "[Error] (1:14): Type too large");
}

// What a run gives back is counted as free again: these scripts allocate far
// more than their budget in total, but never hold much of it at once.
TEST(LimitTest, ReleasedMemoryCountsAsFree) {
  const char* const scripts[] = {
      "function F(n: Integer): string; begin Result := StringOfChar('x', 2000) + IntToStr(n); end;"
      " var i: Integer; s: string; begin for i := 1 to 1000 do s := F(i); WriteDebugLog(IntToStr(Length(s))); end.",
      "var a: array of string; i: Integer; begin for i := 1 to 300 do begin SetLength(a, 100); a[i mod 100] := StringOfChar('x', 5000);"
      " SetLength(a, 1); SetLength(a, 0); end; WriteDebugLog(IntToStr(Length(a))); end.",
      "type R = record s: string; n: array[1..50] of Integer; end; procedure P(r: R); begin end;"
      " var x, y: R; i: Integer; begin x.s := StringOfChar('x', 5000); for i := 1 to 300 do begin y := x; P(y); end; WriteDebugLog(IntToStr(Length(y.s))); end.",
      "var s: string; i: Integer; begin for i := 1 to 300 do begin s := StringOfChar('x', 5000); Insert('y', s, 3); Delete(s, 1, 4000);"
      " SetLength(s, 9000); s := s + s; end; WriteDebugLog(IntToStr(Length(s))); end.",
      "var a, b: array of Integer; i: Integer; begin for i := 1 to 50 do begin SetLength(a, 5000); b := a; SetLength(b, 6000); SetLength(a, 0); end;"
      " WriteDebugLog(IntToStr(Length(b))); end.",
  };
  // Matched to scripts by index, so both lists keep the same order and length. 2004 is 2000
  // characters plus the four digits of 1000. 18000 comes from 5000 + 1 inserted - 4000 deleted =
  // 1001, then SetLength to 9000, then doubling by s + s.
  const char* const outputs[] = {"2004", "0", "5000", "18000", "6000"};
  for (std::size_t k = 0; k < std::size(scripts); ++k) {
    // The first script builds 1000 strings of over 2000 characters, about 2 MB against a budget of
    // 1048576 bytes, so strings that stayed charged after being replaced would end the run.
    const TScriptResult r = RunScript(scripts[k], {}, WithMemory(1 << 20));
    ASSERT_TRUE(r.compiled) << r.messages.front();
    EXPECT_TRUE(r.ran) << scripts[k] << ": " << r.error.text;
    EXPECT_EQ(r.output, outputs[k]) << scripts[k];
  }
}

// The run stops at the statement that asked for the memory.
TEST(LimitTest, MemoryLimitNamesTheAllocatingStatement) {
  // The first SetLength fits, so the error must carry the position of the second call and not that
  // of the declaration or the earlier call.
  const TScriptResult r = RunScript("var a: array of Integer;\nbegin\n  SetLength(a, 10);\n  SetLength(a, 100000);\nend.", {},
                                    WithMemory(1 << 20));
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "Memory limit exceeded (1048576 bytes)");
  EXPECT_EQ(r.error.row, 4);
  EXPECT_EQ(r.error.col, 3);
}

// With the default limits a value that cannot fit in the memory budget does
// not compile, and the largest dynamic array is stopped by the budget.
TEST(LimitTest, DefaultBudgetBoundsTheLargestValues) {
  EXPECT_EQ(RunScript("var a: array[1..2000000] of Integer; begin end.").messages.front(), "[Error] (1:14): Type too large");
  // A dynamic array has no length until SetLength runs, so this fails at run time and not with a
  // compiler message. The expected text names the memory budget and not the array length limit.
  const TScriptResult r = RunScript("var a: array of Integer; begin SetLength(a, 67108864); end.");
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.error.text, "Memory limit exceeded (67108864 bytes)");
}

// Input shaped to make a recursive compiler recurse without bound.
TEST(HostileInputTest, DeepNestingGivesAMessage) {
  struct TCase {
    const char* name;
    std::string script;
  };
  // The scripts nest in different ways: brackets, blocks, a prefix operator, a chain of + and a
  // chain of else if. The + chain has no brackets at all, yet it must count as nesting too. The
  // blocks row never closes its 50000 begins, so the depth check has to answer before the end of
  // the text is reported as an error.
  const TCase cases[] = {
      {"parentheses", "var i: Integer; begin i := " + std::string(100000, '(') + "1" + std::string(100000, ')') + "; end."},
      {"blocks", std::string("begin ") + [] {
         std::string s;
         for (int k = 0; k < 50000; ++k) s += "begin ";
         return s;
       }()},
      {"not_chain", "var b: Boolean; begin b := " + [] {
         std::string s;
         for (int k = 0; k < 50000; ++k) s += "not ";
         return s;
       }() + "b; end."},
      {"long_operator_chain", "var i: Integer; begin i := i" + [] {
         std::string s;
         for (int k = 0; k < 50000; ++k) s += "+i";
         return s;
       }() + "; end."},
      {"else_if_chain", "var i: Integer; begin " + [] {
         std::string s;
         for (int k = 0; k < 50000; ++k) s += "if i = 1 then i := 2 else ";
         return s;
       }() + "i := 3; end."},
  };
  for (const TCase& c : cases) {
    const TScriptResult r = RunScript(c.script);
    EXPECT_FALSE(r.compiled) << c.name;
    // Compilation has to stop at the first error instead of reporting one per level on the way
    // out. ASSERT also keeps front() below off an empty list.
    ASSERT_EQ(r.messages.size(), 1u) << c.name;
    EXPECT_NE(r.messages.front().find("Nesting too deep"), std::string::npos) << c.name << ": " << r.messages.front();
  }
}

TEST(HostileInputTest, LongFlatScriptsAreFine) {
  // The counterpart to the nesting test: 20000 statements in a row are long but not deep. A depth
  // counter raised per statement and not lowered again would refuse this script.
  std::string script = "var i: Integer; begin ";
  for (int k = 0; k < 20000; ++k) script += "i := i + 1; ";
  script += "WriteDebugLog(IntToStr(i)); end.";
  const TScriptResult r = RunScript(script);
  // ran is false after a compile failure as well, so the printed reason is the compiler's message
  // if there is one and the run-time error if not.
  ASSERT_TRUE(r.ran) << (r.messages.empty() ? r.error.text : r.messages.front());
  EXPECT_EQ(r.output, "20000");
}

// Enough names that the scope indexes grow many times over: lookups, shadowing
// and duplicates must work as for a few names, and a routine scope that grew
// large must not leak into the next routine.
TEST(HostileInputTest, ManyDeclarationsKeepTheScopeRules) {
  constexpr int kGlobals = 5000;
  constexpr int kLocals = 3000;
  std::string globals;
  for (int k = 0; k < kGlobals; ++k) globals += "var g" + std::to_string(k) + ": Integer;\n";
  std::string big = "procedure Big; var ";
  // Declares G0 to G2999 as locals, which hide the globals g0 to g2999 because identifiers ignore
  // case; g3000 to g4999 stay visible inside Big.
  for (int k = 0; k < kLocals; ++k) big += (k == 0 ? "G" : ", G") + std::to_string(k);
  big += ": Integer; begin g0 := 100; G2999 := 5; WriteDebugLog(IntToStr(g0 + g2999 + G4999)); end;\n";
  std::string enums;  // each enumeration has its own set type
  for (int k = 0; k < 300; ++k) {
    const std::string n = std::to_string(k);
    enums += "type E" + n + " = (a" + n + ", b" + n + "); S" + n + " = set of E" + n + "; R" + n +
             " = record f: E" + n + "; end;\n";
  }
  const TScriptResult r = RunScript(
      globals + enums + big +
      "procedure After; begin WriteDebugLog(IntToStr(G0 + g2999)); end;\n"
      "var s: S299; t: S0; r: R150;\n"
      "begin G0 := 1; g2999 := 2; G4999 := 7; Big; After;\n"
      "  s := [b299]; t := [a0]; r.f := b150;\n"
      "  if (b299 in s) and not (b0 in t) and (r.f = b150) then WriteDebugLog('sets');\n"
      "end.");
  ASSERT_TRUE(r.ran) << (r.messages.empty() ? r.error.text : r.messages.front());
  // Big adds its own g0 and g2999 to the global G4999: 100 + 5 + 7 = 112. After sees the globals
  // again, 1 + 2 = 3, and a leaked local scope would change that. S299, S0 and R150 take types
  // from the end, start and middle of the generated ones.
  EXPECT_EQ(r.output, "112\n3\nsets");

  const TScriptResult twice = RunScript(globals + "var G4321: string; begin end.");
  ASSERT_EQ(twice.messages.size(), 1u);
  EXPECT_EQ(twice.messages.front(), "[Error] (" + std::to_string(kGlobals + 1) + ":5): Duplicate identifier 'G4321'");

  // a2 belongs to E2 while S1 is a set of E1. The two enumerations have the same shape, so the
  // mismatch shows that they are told apart by declaration.
  const TScriptResult mixed = RunScript(enums + "var s: S1; begin s := [a2]; end.");
  ASSERT_EQ(mixed.messages.size(), 1u);
  EXPECT_NE(mixed.messages.front().find("Type mismatch"), std::string::npos) << mixed.messages.front();
}

TEST(HostFunctionTest, DeclarationsParseLikeScriptHeaders) {
  struct TCase {
    const char* declaration;
    bool ok;
  };
  // Keywords match in upper or lower case, and the closing semicolon may be left out, as the
  // CatAddObject row shows.
  const TCase cases[] = {
      {"Function CatStrToInt(Value: string; var OutVal:integer):boolean;", true},
      {"procedure CatNeedComponentsRedraw;", true},
      {"function CatGetExecutor:string;", true},
      {"FUNCTION CatAddObject(objectPath:string;Caption,Value:string;IsArray:boolean): integer", true},
      {"procedure P(const A: string; out B: Int64)", true},
      {"function F(a: string)", false},           // no result type
      {"procedure P(a: TUnknown);", false},      // unknown type
      {"procedure P(a: array of string);", false},  // only built-in types
      {"procedure P(a: Integer); begin end;", false},
      {"var x: Integer;", false},
      {"", false},
  };
  for (const TCase& c : cases) {
    // A new engine per row, because the names P and F repeat and a second registration in one
    // engine would fail as a duplicate.
    TPascalEngine engine;
    std::string error;
    EXPECT_EQ(engine.RegisterFunction(c.declaration, [](TPascalCall&) {}, &error), c.ok) << c.declaration << " " << error;
    EXPECT_EQ(error.empty(), c.ok) << c.declaration;
  }
  TPascalEngine engine;
  EXPECT_TRUE(engine.RegisterFunction("procedure Twice;", [](TPascalCall&) {}));
  std::string error;
  // Clashes with Twice although the letter case differs and one is a procedure and the other a
  // function.
  EXPECT_FALSE(engine.RegisterFunction("function TWICE: Integer;", [](TPascalCall&) {}, &error));
  EXPECT_EQ(error, "Duplicate identifier 'TWICE'");
}

TEST(HostFunctionTest, ArgumentsVarParametersAndResults) {
  TPascalEngine engine;
  std::string log;
  AddDebugLog(engine, log);
  engine.RegisterFunction("function Describe(S: string; I: Integer; B: Boolean; R: Double; C: Char): string;",
                          [](TPascalCall& c) {
                            // Arguments are read by position, from 0, in the declared order.
                            // std::to_string prints a double with six decimals, so the integer 2
                            // passed for R appears as 2.000000.
                            c.ReturnString(c.GetString(0) + "|" + std::to_string(c.GetInt(1)) + "|" +
                                           (c.GetBool(2) ? "T" : "F") + "|" + std::to_string(c.GetReal(3)) + "|" +
                                           c.GetChar(4));
                          });
  engine.RegisterFunction("procedure Fill(var B: Byte; var S: string; out Ok: Boolean);", [](TPascalCall& c) {
    // 0x1FF is 511, and 511 - 256 = 255 is what the script finds in b.
    c.SetInt(0, 0x1FF);  // wraps to the declared Byte
    // Reads the caller's current value before replacing it, so 'hi' comes back as 'hi!'.
    c.SetString(1, c.GetString(1) + "!");
    c.SetBool(2, true);
  });
  engine.RegisterFunction("function Half(X: Double): Double;", [](TPascalCall& c) { c.ReturnReal(c.GetReal(0) / 2); });
  ASSERT_TRUE(engine.Compile(
      "var b: Byte; s: string; ok: Boolean; begin WriteDebugLog(Describe('x', 3, True, 2, 'z')); s := 'hi';"
      " Fill(b, s, ok); if ok then WriteDebugLog(IntToStr(b) + s); WriteDebugLog(FloatToStr(Half(5))); end."))
      << engine.Messages().front();
  ASSERT_TRUE(engine.Run()) << engine.RuntimeError().text;
  EXPECT_EQ(log, "x|3|T|2.000000|z\n255hi!\n2.5");
}

TEST(HostFunctionTest, CompiledProgramIsReusedAndSeesCurrentHostState) {
  TPascalEngine engine;
  int counter = 0;
  std::string value;
  // The callbacks capture counter and value by reference, so a run works on the host's variables
  // as they are then, not on copies made at registration.
  engine.RegisterFunction("function Next: Integer;", [&counter](TPascalCall& c) { c.ReturnInt(++counter); });
  engine.RegisterFunction("procedure Keep(S: string);", [&value](TPascalCall& c) { value = c.GetString(0); });
  std::vector<std::string> messages;
  const auto program = engine.CompileProgram("var g: Integer; begin g := g + Next; Keep(IntToStr(g)); end.", messages);
  ASSERT_NE(program, nullptr);
  // Next returns 1, 2, 3 on successive runs, and g equals that number because it was zero before.
  // If g survived a run, the second one would keep 1 + 2 = 3 instead of 2.
  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(engine.Run(*program));
    EXPECT_EQ(value, std::to_string(run));  // globals start from zero on every run
  }
  // Registering more functions later leaves the compiled slots alone.
  engine.RegisterFunction("procedure Later;", [](TPascalCall&) {});
  EXPECT_TRUE(engine.Run(*program));
  EXPECT_EQ(value, "4");

  // This engine registers the same two declarations in the same order, so the refusal depends on
  // which engine compiled the program, not on a difference in the functions.
  TPascalEngine other;
  other.RegisterFunction("function Next: Integer;", [](TPascalCall& c) { c.ReturnInt(0); });
  other.RegisterFunction("procedure Keep(S: string);", [](TPascalCall&) {});
  EXPECT_FALSE(other.Run(*program));
  EXPECT_EQ(other.RuntimeError().text, "Script was compiled by another engine");
}

TEST(HostFunctionTest, ScriptDeclarationsShadowHostAndBuiltinNames) {
  // The script's WriteDebugLog has an empty body, so text in the output would mean that the call
  // reached the host function.
  const TScriptResult r = RunScript(
      "function IntToStr(i: Integer): string; begin Result := 'mine'; end;\n"
      "procedure WriteDebugLog(s: string); begin end;\n"
      "begin WriteDebugLog(IntToStr(1)); end.");
  ASSERT_TRUE(r.ran) << (r.messages.empty() ? r.error.text : r.messages.front());
  EXPECT_EQ(r.output, "");
}

TEST(EngineTest, RunWithoutCompileAndAfterFailedCompile) {
  TPascalEngine engine;
  EXPECT_FALSE(engine.Run());
  // A failed compilation leaves nothing to run, but it does not stick: the next successful one
  // makes Run work and leaves no messages.
  EXPECT_FALSE(engine.Compile("begin"));
  EXPECT_FALSE(engine.Run());
  EXPECT_TRUE(engine.Compile("begin end."));
  EXPECT_TRUE(engine.Run());
  EXPECT_EQ(engine.Messages().size(), 0u);
}

}  // namespace
}  // namespace zkv::pascal::test

namespace zkv::pascal::test {
namespace {

// A call on one side of an operator changes the array the other side reads.
TEST(HostileInputTest, OperandsSurviveCallsThatResizeTheirArray) {
  // Shrink empties a while the operator still needs the a[0] read before the call, so the left
  // operand must not depend on a cell that is gone. Literals of 37 characters exceed the inline
  // buffer of the usual std::string implementations, so such text sits in separately allocated
  // memory.
  const TScriptResult r = RunScript(
      "var a: array of string;\n"
      "function Shrink: string; begin SetLength(a, 0); Result := 'a string longer than the short buffer'; end;\n"
      "begin SetLength(a, 1); a[0] := 'a string longer than the short buffer';\n"
      "  if a[0] = Shrink then WriteDebugLog('equal');\n"
      "  SetLength(a, 1); a[0] := 'xy, also longer than the short buffer';\n"
      "  WriteDebugLog(IntToStr(Pos('y', a[0]) + Length(a[0] + Shrink)));\n"
      "end.");
  ASSERT_TRUE(r.ran) << (r.messages.empty() ? r.error.text : r.messages.front());
  // Pos finds y at 2, and the two joined strings of 37 characters have length 74, so the sum is
  // 76.
  EXPECT_EQ(r.output, "equal\n76");
}

}  // namespace
}  // namespace zkv::pascal::test
