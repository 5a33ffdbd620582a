// Broken scripts with the message and position the compiler gives, and
// runtime errors with their text and position.
#include <gtest/gtest.h>

#include "script_runner.h"

namespace zkv::pascal::test {
namespace {

// Feeds the engine scripts that must fail and checks the exact text and place of the failure. One
// table holds scripts that do not compile, the other scripts that compile and then stop while
// running; a parameterized test for each builds an engine with the host functions its rows call.
// The run-time table is used twice: once to see the error reach the host, and once with the main
// block wrapped in try and except to see the script handle it. The last test covers which text
// RaiseException delivers for different kinds of error.
struct TCompileCase {
  const char* name;
  const char* script;
  // The whole message with its (row:column) prefix, both counted from 1, so moving a script's text
  // by one character can change it.
  const char* message;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TCompileCase& c, std::ostream* os) { *os << c.name; }

const TCompileCase kCompileCases[] = {
    {"unknown_identifier", "begin x := 1; end.", "[Error] (1:7): Unknown identifier 'x'"},
    {"identifier_expected", "var 1: Integer; begin end.", "[Error] (1:5): Identifier expected"},
    {"semicolon_expected", "var x: Integer begin end.", "[Error] (1:16): Semicolon (';') expected"},
    {"semicolon_between_statements", "begin WriteDebugLog('a') WriteDebugLog('b') end.",
     "[Error] (1:26): Semicolon (';') expected"},
    {"begin_expected", "uses A; x := 1;", "[Error] (1:9): 'BEGIN' expected"},
    {"period_expected", "begin end;", "[Error] (1:10): period ('.') expected"},
    {"type_mismatch_assignment", "var s: string; begin s := 1; end.", "[Error] (1:27): Type mismatch"},
    {"type_mismatch_operands", "var b: Boolean; begin b := 1 + True; end.", "[Error] (1:30): Type mismatch"},
    {"type_mismatch_condition", "begin if 1 then ; end.", "[Error] (1:10): Type mismatch"},
    {"type_mismatch_var_param", "var b: Byte; s: string; begin CatStrToInt(s, b); end.", "[Error] (1:46): Type mismatch"},
    {"invalid_number_of_parameters", "begin WriteDebugLog('a', 'b'); end.", "[Error] (1:7): Invalid number of parameters"},
    {"duplicate_identifier", "var a: Integer; A: string; begin end.", "[Error] (1:17): Duplicate identifier 'A'"},
    {"duplicate_routine", "procedure P; begin end; procedure p; begin end; begin end.",
     "[Error] (1:35): Duplicate identifier 'p'"},
    {"unknown_type", "var a: TFoo; begin end.", "[Error] (1:8): Unknown type 'TFoo'"},
    {"closing_parenthesis_expected", "begin WriteDebugLog(('a'); end.", "[Error] (1:26): Closing parenthesis expected"},
    {"then_expected", "begin if True WriteDebugLog('x'); end.", "[Error] (1:15): 'THEN' expected"},
    {"do_expected", "begin while True WriteDebugLog('x'); end.", "[Error] (1:18): 'DO' expected"},
    {"end_expected_in_case", "var i: Integer; begin case i of 1: ; 2: ; 3 end.", "[Error] (1:45): colon (':') expected"},
    {"end_expected_in_record", "type R = record a: Integer begin end.", "[Error] (1:28): 'END' expected"},
    {"variable_expected_var_param", "var v: Integer; begin CatStrToInt('1', 5); end.", "[Error] (1:40): Variable Expected"},
    {"variable_expected_const_param", "procedure P(const a: Integer); begin a := 1; end; begin end.",
     "[Error] (1:38): Variable Expected"},
    {"not_in_a_loop", "begin Continue; end.", "[Error] (1:7): Not in a loop"},
    {"unexpected_end_of_file", "begin WriteDebugLog('a');", "[Error] (1:26): Unexpected end of file"},
    {"comment_error_brace", "begin { never closed end.", "[Error] (1:7): Comment error"},
    {"comment_error_paren_star", "begin (* never closed end.", "[Error] (1:7): Comment error"},
    {"string_error", "begin WriteDebugLog('abc); end.", "[Error] (1:21): String error"},
    {"syntax_error", "begin ! end.", "[Error] (1:7): Syntax error"},
    {"divide_by_zero_folded", "const X = 10 div (5 - 5); begin end.", "[Error] (1:14): Divide by Zero"},
    {"divide_by_zero_folded_mod", "var i: Integer; begin i := 7 mod 0; end.", "[Error] (1:30): Divide by Zero"},
    {"unsatisfied_forward", "procedure P; forward; begin end.", "[Error] (1:11): Unsatisfied forward declaration"},
    {"constant_expected", "var v: Integer; const C = v; begin end.", "[Error] (1:27): Constant expression expected"},
    {"procedure_has_no_value", "var i: Integer; procedure P; begin end; begin i := P; end.",
     "[Error] (1:52): Type mismatch"},
    {"positions_count_lines", "begin\n  WriteDebugLog('a');\n  y := 2;\nend.", "[Error] (3:3): Unknown identifier 'y'"},
    {"position_on_joined_line", "var a: Integer;begin a := 1;   b := 2;end.", "[Error] (1:32): Unknown identifier 'b'"},
    {"line_comment_swallows_rest", "begin // WriteDebugLog('x'); end.", "[Error] (1:34): Unexpected end of file"},
    {"for_variable_assigned_in_body", "var i: Integer; begin for i := 1 to 3 do i := 5; end.",
     "[Error] (1:42): Illegal assignment to for-loop variable"},
    {"for_variable_incremented_in_body", "var i: Integer; begin for i := 1 to 3 do begin Inc(i); end; end.",
     "[Error] (1:52): Illegal assignment to for-loop variable"},
    {"for_variable_of_outer_loop_reused", "procedure P; var i, j: Integer; begin for i := 1 to 3 do for j := 1 to 2 do for i := 1 to 2 do ; end; begin end.",
     "[Error] (1:81): Illegal assignment to for-loop variable"},
    {"duplicate_case_label", "var i: Integer; begin case i of 1: ; 1: ; end; end.", "[Error] (1:38): Duplicate case label"},
    {"overlapping_case_range", "var i: Integer; begin case i of 4, 1..3: ; 2: ; end; end.", "[Error] (1:44): Duplicate case label"},
    {"range_covering_earlier_label", "var i: Integer; begin case i of 5: ; 1..9: ; end; end.", "[Error] (1:38): Duplicate case label"},
    {"duplicate_case_string", "var s: string; begin case s of 'a': ; 'b', 'a': ; end; end.", "[Error] (1:44): Duplicate case label"},
    {"real_literal_overflow", "var r: Double; begin r := 1e400; end.", "[Error] (1:27): Invalid number"},
    {"field_unknown", "type R = record a: Integer; end; var v: R; begin v.b := 1; end.",
     "[Error] (1:52): Unknown identifier 'b'"},
};

class CompileErrorTest : public ::testing::TestWithParam<TCompileCase> {};

TEST_P(CompileErrorTest, StopsWithMessage) {
  const TCompileCase& c = GetParam();
  TPascalEngine engine;
  std::string output;
  AddDebugLog(engine, output);
  // Two rows call CatStrToInt to test var parameters: a Byte variable is refused where Integer is
  // declared, and so is the literal 5. The callback is empty because no script here gets to run.
  engine.RegisterFunction("Function CatStrToInt(Value: string; var OutVal:integer):boolean;", [](TPascalCall&) {});
  EXPECT_FALSE(engine.Compile(c.script));
  // Compilation gives up at the first error, so a broken script yields one message. ASSERT keeps
  // front() off an empty list.
  ASSERT_EQ(engine.Messages().size(), 1u);
  EXPECT_EQ(engine.Messages().front(), c.message);
}

INSTANTIATE_TEST_SUITE_P(Scripts, CompileErrorTest, ::testing::ValuesIn(kCompileCases),
                         [](const ::testing::TestParamInfo<TCompileCase>& p) { return std::string(p.param.name); });

struct TRuntimeCase {
  const char* name;
  const char* script;
  // Text without a position: unlike a compiler message, a run-time error reports its row and
  // column as separate numbers.
  const char* text;
  int row;
  int col;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TRuntimeCase& c, std::ostream* os) { *os << c.name; }

// Positions point at the operation that failed: in divide_by_zero at div, column 41, and in
// error_inside_routine at the div in P, not at the call P(0). The divide_by_constant_zero row
// compiles because its left operand is a variable. Strings are indexed from 1, so 'ab' has no s[3]
// and an empty string has no s[1]. In reraised_from_finally the error keeps the position of the
// raise, column 11, after the finally block has run.
const TRuntimeCase kRuntimeCases[] = {
    {"divide_by_zero", "var a, b: Integer; begin a := 1; a := a div b; end.", "divide by Zero", 1, 41},
    {"mod_by_zero", "var a, b: Int64; begin a := 1; a := a mod b; end.", "divide by Zero", 1, 39},
    {"divide_by_constant_zero", "var a: Integer; begin a := 1; a := a div 0; end.", "divide by Zero", 1, 38},
    {"real_divide_by_zero", "var r: Double; begin r := 1 / r; end.", "divide by Zero", 1, 29},
    {"static_index", "var a: array[1..3] of Integer; i: Integer;\nbegin i := 0; a[i] := 1; end.", "Out Of Range", 2, 16},
    {"string_index_read", "var s: string; c: Char; begin s := 'ab'; c := s[3]; end.", "Out of string range", 1, 48},
    {"string_index_write", "var s: string; begin s[1] := 'x'; end.", "Out of string range", 1, 24},
    {"dynamic_index", "var a: array of Integer; begin SetLength(a, 2); a[5] := 1; end.",
     "Array index out of bounds (5). Length is 2.", 1, 50},
    {"dynamic_index_empty", "var a: array of string; begin WriteDebugLog(a[0]); end.",
     "Array index out of bounds (0). Length is 0.", 1, 46},
    {"chr_out_of_range", "var i: Integer; begin i := 256; WriteDebugLog(Chr(i)); end.", "Out Of Range", 1, 47},
    {"succ_past_enum", "type T = (A, B); var v: T; begin v := B; v := Succ(v); end.", "Out Of Range", 1, 47},
    {"trunc_too_big", "var r: Double; begin r := 1e300; WriteDebugLog(IntToStr(Trunc(r))); end.", "Out Of Range", 1, 57},
    {"str_to_float", "begin WriteDebugLog(FloatToStr(StrToFloat('1,5'))); end.",
     "'1,5' is not a valid floating point value", 1, 32},
    {"str_to_float_overflow", "begin WriteDebugLog(FloatToStr(StrToFloat('1e400'))); end.",
     "'1e400' is not a valid floating point value", 1, 32},
    {"raised_by_script", "begin\n  RaiseException(erCustomError, 'bad value');\nend.", "bad value", 2, 3},
    {"raised_by_host", "begin Fail('host says no'); end.", "host says no", 1, 7},
    {"host_cpp_exception", "begin Throw; end.", "broken", 1, 7},
    {"error_inside_routine", "procedure P(n: Integer); begin n := 10 div n; end; begin P(0); end.", "divide by Zero", 1, 40},
    {"reraised_from_finally", "begin try RaiseException(erCustomError, 'x'); finally WriteDebugLog('f'); end; end.", "x", 1, 11},
};

class RuntimeErrorTest : public ::testing::TestWithParam<TRuntimeCase> {};

TEST_P(RuntimeErrorTest, StopsWithTextAndPosition) {
  const TRuntimeCase& c = GetParam();
  TPascalEngine engine;
  std::string output;
  AddDebugLog(engine, output);
  // Raise is the direct way for a host function to fail: the script's argument becomes the error
  // text, and the position is that of the call.
  engine.RegisterFunction("procedure Fail(Message: string);", [](TPascalCall& call) { call.Raise(call.GetString(0)); });
  // The engine has to catch this C++ exception and turn it into a run-time error that carries the
  // text of what(), here "broken", instead of letting it leave Run.
  engine.RegisterFunction("procedure Throw;", [](TPascalCall&) { throw std::runtime_error("broken"); });
  // A row that does not compile would say nothing about run-time errors, so the test ends here in
  // that case.
  ASSERT_TRUE(engine.Compile(c.script)) << engine.Messages().front();
  EXPECT_FALSE(engine.Run());
  EXPECT_EQ(engine.RuntimeError().text, c.text);
  EXPECT_EQ(engine.RuntimeError().row, c.row);
  EXPECT_EQ(engine.RuntimeError().col, c.col);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RuntimeErrorTest, ::testing::ValuesIn(kRuntimeCases),
                         [](const ::testing::TestParamInfo<TRuntimeCase>& p) { return std::string(p.param.name); });

// Every runtime error above is catchable; the script goes on after except.
TEST(RuntimeErrorTest, EveryErrorIsCatchable) {
  for (const TRuntimeCase& c : kRuntimeCases) {
    std::string script = c.script;
    // The last begin opens the main block, so declarations and routines before it stay outside the
    // try. A row must not nest another begin in its main block, or the cut would fall inside it.
    const std::size_t begin = script.rfind("begin");
    const std::size_t end = script.rfind("end.");
    // 5 is the length of "begin". For "begin Throw; end." begin is 0 and end is 13, so the body is
    // the 8 characters from index 5, " Throw; ", and it lands between try and except.
    const std::string body = script.substr(begin + 5, end - begin - 5);
    script = script.substr(0, begin) + "begin try " + body + " except WriteDebugLog(ExceptionParam); end; end.";
    TPascalEngine engine;
    std::string output;
    AddDebugLog(engine, output);
    engine.RegisterFunction("procedure Fail(Message: string);", [](TPascalCall& call) { call.Raise(call.GetString(0)); });
    engine.RegisterFunction("procedure Throw;", [](TPascalCall&) { throw std::runtime_error("broken"); });
    ASSERT_TRUE(engine.Compile(script)) << c.name << ": " << engine.Messages().front();
    // Run must succeed now, since the handler has dealt with the error and the script goes on to
    // its end. Positions are not compared, because the added try moves the text of the body.
    EXPECT_TRUE(engine.Run()) << c.name << ": " << engine.RuntimeError().text;
    // A search and not a comparison, because a script may log more than the error:
    // reraised_from_finally writes f first and x after it.
    EXPECT_NE(output.find(c.text), std::string::npos) << c.name << ": " << output;
  }
}

}  // namespace
}  // namespace zkv::pascal::test

namespace zkv::pascal::test {
namespace {

// RaiseException with a message: the message is what the handler, the host
// and ExceptionToString see, for every kind; the kind's standard text only
// stands in when the message is empty.
TEST(RaiseExceptionTest, AGivenMessageWinsOverTheStandardTextOfEveryKind) {
  struct TKindCase {
    const char* kind;
    // Empty for kinds without a standard text; raising one of those with an empty message leaves
    // ExceptionParam empty.
    const char* standard;
  };
  // erNoError raises like the others: its handler must run and see the given text.
  const TKindCase kinds[] = {
      {"erNoError", ""},
      {"erCustomError", ""},
      {"erDivideByZero", "divide by Zero"},
      {"erOutOfRange", "Out Of Range"},
      {"erOutOfStringRange", "Out of string range"},
      {"erArrayIndexOutOfBounds", ""},
      {"erConvertError", ""},
      {"erHostError", ""},
  };
  for (const TKindCase& k : kinds) {
    const std::string kind = k.kind;
    // The script logs four lines: a raise with a message, a raise without one, and the same two
    // texts from ExceptionToString, which is called outside a try. For erDivideByZero they are
    // "given text", "[divide by Zero]", "given text" and "[divide by Zero]". The brackets make an
    // empty text visible as [].
    const TScriptResult caught = RunScript(
        "begin\n"
        "  try RaiseException(" + kind + ", 'given text'); except WriteDebugLog(ExceptionParam); end;\n"
        "  try RaiseException(" + kind + ", ''); except WriteDebugLog('[' + ExceptionParam + ']'); end;\n"
        "  WriteDebugLog(ExceptionToString(" + kind + ", 'given text'));\n"
        "  WriteDebugLog('[' + ExceptionToString(" + kind + ", '') + ']');\n"
        "end.");
    // Both raises are handled, so a script that stops here means that a kind got past its except
    // block.
    ASSERT_TRUE(caught.ran) << kind << ": " << caught.error.text;
    const std::string standard = "[" + std::string(k.standard) + "]";
    EXPECT_EQ(caught.output, "given text\n" + standard + "\ngiven text\n" + standard) << kind;

    // The same raise without a handler, to check the text that reaches the host. It needs a script
    // of its own because the error ends the run.
    const TScriptResult uncaught = RunScript("begin RaiseException(" + kind + ", 'given text'); end.");
    EXPECT_FALSE(uncaught.ran) << kind;
    EXPECT_EQ(uncaught.error.text, "given text") << kind;
  }
}

}  // namespace
}  // namespace zkv::pascal::test
