// Small scripts and the lines they print: one row per language feature.
#include <gtest/gtest.h>

#include "script_runner.h"

namespace zkv::pascal::test {
namespace {

// Pairs a Pascal script with the exact text it must print, so a new language check is a new row in
// kCases and no new test code. Each row goes through RunScript in PrintsExpectedLines, which asks
// first for a clean compile, then for a run without a runtime error, and only then compares the
// output. The last test leaves the table and builds its own engine with host functions, because it
// has to see what the script reports through them and not what it logs. The pointers refer to
// string literals, so rows can be copied freely.
struct TCase {
  // Becomes the last part of the GoogleTest name, so it has to be unique in the table and made of
  // letters, digits and underscores only.
  const char* name;
  // Adjacent C++ literals join with nothing between them, so a script split over several literals
  // needs its own "\n" or space at the seam. A real newline also matters to `//` comments, which
  // swallow everything up to it.
  const char* script;
  // Logged lines joined by "\n", with none after the last one. An empty logged line still counts:
  // it would show as two newlines in a row.
  const char* output;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.name; }

// `L(x)` in the scripts is WriteDebugLog; the prelude below declares it.
const char* const kPrelude = "procedure L(s: string); begin WriteDebugLog(s); end;\n";

// Several results are easy to misread. Narrow stores keep the low bits: 300 in a Byte is 44, -7 *
// 20 = -140 in a ShortInt is 116, and -7 - 250 = -257 in a Byte is 255. A 32-bit shift uses its
// count modulo 32, so `1 shl 33` is `1 shl 1`, which is 2, and `-16 shr 28` brings in zeros and
// gives 15. `/` between two integers truncates, so -7 / 2 prints -3; rows that want a fraction
// write one side as a real, as in `1/4.0`. Round takes halves to the even neighbour: 2.5 gives 2,
// 3.5 gives 4.
const TCase kCases[] = {
    // ---- lexing
    {"for_variable_writable_after_its_loop", "var i: Integer; begin for i := 1 to 3 do ; i := 7; Inc(i); L(IntToStr(i)); end.", "8"},
    {"keywords_any_case", "BEGIN l('a'); If TRUE tHeN L('b') END.", "a\nb"},
    {"comments_all_kinds", "begin {x} (* y *) L('a'); // rest\n L('b'); end.", "a\nb"},
    {"line_comment_runs_to_end_of_joined_script", "begin L('a'); // L('b'); end. end.\nL('c'); end.", "a\nc"},
    {"hex_and_decimal", "begin L(IntToStr($FF + 10)); L(IntToStr($7FFFFFFFFFFFFFFF)); end.",
     "265\n9223372036854775807"},
    {"reals", "begin L(FloatToStr(1.5e3)); L(FloatToStr(2.5E-2)); L(FloatToStr(1/4.0)); end.", "1500\n0.025\n0.25"},
    {"string_escapes", "begin L('it''s'); L('a'#66'c'#$44); L(IntToStr(Length(#13#10))); end.", "it's\naBcD\n2"},
    {"one_char_literal_is_char", "var c: Char; begin c := 'x'; L(c + c); L(IntToStr(Ord('A'))); end.", "xx\n65"},
    {"text_after_end_ignored", "begin L('a'); end. this is { not read", "a"},

    // ---- structure
    {"program_and_uses", "program P; uses Foo, Bar; begin WriteDebugLog('ok'); end.", "ok"},
    {"const_folded", "const A = 6; B = A * 7; S = 'x' + 'y'; begin L(IntToStr(B) + S); end.", "42xy"},
    {"typed_const", "const N: Byte = 300; begin L(IntToStr(N)); end.", "44"},
    {"forward_and_mutual_recursion",
     "function IsOdd(n: Integer): Boolean; forward;\n"
     "function IsEven(n: Integer): Boolean; begin if n = 0 then Result := True else Result := IsOdd(n - 1); end;\n"
     "function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := False else Result := IsEven(n - 1); end;\n"
     "begin if IsOdd(7) and IsEven(10) then L('ok'); end.",
     "ok"},
    {"function_name_as_result", "function F(x: Integer): Integer; begin F := x * 2; end; begin L(IntToStr(F(21))); end.",
     "42"},
    {"result_starts_zeroed", "function F: string; begin end; function G: Integer; begin end; begin L('[' + F + ']' + IntToStr(G)); end.",
     "[]0"},
    {"param_modes",
     "procedure P(a: Integer; const b: Integer; var c: Integer; out d: string); begin a := a + 1; c := a + b; d := 'o'; end;\n"
     "var x, y: Integer; s: string; begin x := 1; P(x, 10, y, s); L(IntToStr(x) + ' ' + IntToStr(y) + ' ' + s); end.",
     "1 12 o"},
    {"local_vars_per_call",
     "function Depth(n: Integer): Integer; var k: Integer; begin k := n; if n > 0 then Depth(n - 1); Result := k; end;\n"
     "begin L(IntToStr(Depth(5))); end.",
     "5"},
    {"exit_leaves_routine", "procedure P; begin L('a'); Exit; L('b'); end; begin P; L('c'); end.", "a\nc"},
    {"calls_without_parentheses", "procedure P(); begin L('p'); end; function F: Integer; begin Result := 3; end;\n"
                                  "begin P; P(); L(IntToStr(F + F())); end.",
     "p\np\n6"},

    // ---- types
    {"integer_wraps_to_32_bits", "var i: Integer; begin i := MaxInt; i := i + 1; L(IntToStr(i)); end.", "-2147483648"},
    {"narrow_types_wrap", "var b: Byte; w: Word; s: ShortInt; begin b := 255; Inc(b); w := -1; s := 200; L(IntToStr(b) + ' ' + IntToStr(w) + ' ' + IntToStr(s)); end.",
     "0 65535 -56"},
    {"constant_right_operands_and_narrowing_stores",
     "var g: Byte; procedure P; var i: Integer; s: ShortInt; w: Int64; begin i := -7; s := i * 20; w := i; w := w shl 40;\n"
     "  L(IntToStr(i mod 3) + ' ' + IntToStr(i div 2) + ' ' + IntToStr(i shl 1) + ' ' + IntToStr(s) + ' ' + IntToStr(w));\n"
     "  g := i - 250; if (i < -6) and (i >= -7) and (i <> 7) then L(IntToStr(g)); end; begin P; end.",
     "-1 -3 -14 116 -7696581394432\n255"},
    {"int64_and_cardinal", "var a: Int64; c: Cardinal; begin a := 3000000000 * 3; c := $FFFFFFFF; L(IntToStr(a) + ' ' + IntToStr(c)); end.",
     "9000000000 4294967295"},
    {"variables_start_zeroed", "var i: Integer; s: string; b: Boolean; r: Double; begin if (i = 0) and (s = '') and not b and (r = 0) then L('zero'); end.",
     "zero"},
    {"string_aliases", "var a: AnsiString; u: UnicodeString; w: WideString; begin a := 'a'; u := a; w := u + 'b'; L(w); end.", "ab"},
    {"static_array", "var a: array[2..4] of Integer; i: Integer; begin for i := 2 to 4 do a[i] := i * 10; L(IntToStr(a[3]) + ' ' + IntToStr(Low(a)) + ' ' + IntToStr(High(a)) + ' ' + IntToStr(Length(a))); end.",
     "30 2 4 3"},
    {"static_array_copied_on_assignment", "var a, b: array[0..1] of Integer; begin a[0] := 1; b := a; b[0] := 2; L(IntToStr(a[0]) + IntToStr(b[0])); end.",
     "12"},
    {"multi_dimensional_array", "var m: array[1..2, 1..3] of Integer; begin m[2, 3] := 7; m[1][2] := 5; L(IntToStr(m[2][3] + m[1, 2])); end.", "12"},
    {"dynamic_array_shared_on_assignment",
     "var a, b: array of Integer; begin SetLength(a, 2); b := a; b[0] := 5; L(IntToStr(a[0])); SetLength(b, 3); b[0] := 6; L(IntToStr(a[0]) + ' ' + IntToStr(Length(b)) + ' ' + IntToStr(High(b))); end.",
     "5\n5 3 2"},
    {"dynamic_array_of_strings", "var a: array of string; begin SetLength(a, 2); a[1] := 'x'; SetLength(a, 3); L(a[1] + IntToStr(Length(a[2]))); end.", "x0"},
    {"record_value_semantics",
     "type TP = record x, y: Integer; n: string; end; var a, b: TP; begin a.x := 1; a.n := 'a'; b := a; b.x := 2; b.n := 'b'; L(IntToStr(a.x) + a.n + IntToStr(b.x) + b.n); end.",
     "1a2b"},
    {"nested_records_and_arrays",
     "type TIn = record v: array[0..1] of Integer; end; TOut = record i: TIn; list: array of TIn; end; var o: TOut;\n"
     "begin o.i.v[1] := 3; SetLength(o.list, 2); o.list[1].v[0] := 4; L(IntToStr(o.i.v[1] + o.list[1].v[0])); end.",
     "7"},
    {"record_as_value_param",
     "type TP = record x: Integer; end; procedure P(r: TP); begin r.x := 9; end; procedure Q(var r: TP); begin r.x := 8; end;\n"
     "var a: TP; begin P(a); L(IntToStr(a.x)); Q(a); L(IntToStr(a.x)); end.",
     "0\n8"},
    {"enumerations", "type TC = (Red, Green, Blue); var c: TC; begin c := Blue; L(IntToStr(Ord(c)) + IntToStr(Ord(Pred(c))) + IntToStr(Ord(High(TC)))); if c > Red then L('gt'); end.",
     "212\ngt"},
    {"sets", "type TC = (Red, Green, Blue); TS = set of TC; var s: TS; c: set of Char;\n"
             "begin s := [Red, Blue]; if Blue in s then L('blue'); if not (Green in s) then L('no green');\n"
             "s := s + [Green] - [Red]; if s = [Green, Blue] then L('eq'); if [Green] <= s then L('sub');\n"
             "c := ['a'..'f', 'x']; if ('c' in c) and ('x' in c) and not ('g' in c) then L('chars'); s := []; if s = [] then L('empty'); end.",
     "blue\nno green\neq\nsub\nchars\nempty"},
    {"char_and_string_mix", "var c: Char; s: string; begin c := 'a'; s := c; s := s + c + 'b'; L(s); if s[2] = c then L('same'); end.", "aab\nsame"},

    // ---- statements
    {"if_else_chain", "var i: Integer; begin for i := 1 to 3 do if i = 1 then L('one') else if i = 2 then L('two') else L('many'); end.",
     "one\ntwo\nmany"},
    {"dangling_else_binds_inner", "begin if True then if False then L('a') else L('b'); end.", "b"},
    {"case_ordinal", "var i: Integer; begin for i := 0 to 5 do case i of 0: L('zero'); 1, 2: L('small'); 3..4: L('mid'); else L('big'); end; end.",
     "zero\nsmall\nsmall\nmid\nmid\nbig"},
    {"case_string_and_char", "var s: string; begin s := 'b'; case s of 'a': L('A'); 'b', 'c': L('BC'); end; case s[1] of 'a'..'z': L('lower'); end; end.",
     "BC\nlower"},
    {"for_downto_and_empty", "var i: Integer; s: string; begin for i := 3 downto 1 do s := s + IntToStr(i); for i := 1 to 0 do s := s + 'x'; L(s); end.", "321"},
    {"for_over_chars_and_enums", "type TC = (A, B, C); var ch: Char; e: TC; s: string; begin for ch := 'a' to 'c' do s := s + ch; for e := A to C do s := s + IntToStr(Ord(e)); L(s); end.",
     "abc012"},
    {"for_to_high_integer_terminates", "var i, n: Integer; begin n := 0; for i := MaxInt - 2 to MaxInt do Inc(n); L(IntToStr(n)); end.", "3"},
    {"while_repeat_break_continue",
     "var i, s: Integer; begin i := 0; s := 0; while i < 10 do begin Inc(i); if i mod 2 = 0 then Continue; if i > 7 then Break; s := s + i; end;\n"
     "repeat Dec(i) until i <= 3; L(IntToStr(s) + ' ' + IntToStr(i)); end.",
     "16 3"},
    {"try_except_catches_runtime_error", "var i: Integer; begin try i := 0; i := 5 div i; L('not here'); except L('caught: ' + ExceptionParam); end; L('after'); end.",
     "caught: divide by Zero\nafter"},
    {"try_except_across_calls",
     "procedure Boom(n: Integer); begin if n = 0 then RaiseException(erCustomError, 'deep') else Boom(n - 1); end;\n"
     "begin try Boom(20); except L(ExceptionParam); end; try Boom(1); except L('again'); end; end.",
     "deep\nagain"},
    {"try_finally_runs_on_error_and_exit",
     "procedure P; begin try Exit; finally L('fin1'); end; end;\n"
     "begin P; try try RaiseException(erCustomError, 'x'); finally L('fin2'); end; except L('outer'); end; end.",
     "fin1\nfin2\nouter"},
    {"nested_handler_sees_its_exception",
     "begin try RaiseException(erCustomError, 'a') except try RaiseException(erCustomError, 'b') except L(ExceptionParam) end; L(ExceptionParam) end; end.",
     "b\na"},
    {"break_inside_try_finally", "var i: Integer; begin for i := 1 to 5 do try if i = 2 then Break; finally L('f' + IntToStr(i)); end; end.",
     "f1\nf2"},
    {"with_record", "type TP = record x, y: Integer; end; var p: TP; x: Integer; begin x := 100; with p do begin x := 1; y := x + 1; end; L(IntToStr(p.x) + IntToStr(p.y) + ' ' + IntToStr(x)); end.",
     "12 100"},
    {"missing_semicolon_before_end", "begin L('a'); L('b') end.", "a\nb"},
    {"empty_statements", "begin ;; L('a');; end.", "a"},

    // ---- expressions
    {"precedence", "begin L(IntToStr(2 + 3 * 4 - 10 div 3 mod 2)); L(IntToStr(-2 * -3)); L(IntToStr((2 + 3) * 4)); end.", "13\n6\n20"},
    {"logical_and_bitwise", "begin if (1 < 2) and not (2 < 1) or False then L('t'); L(IntToStr(12 and 10) + IntToStr(12 or 3) + IntToStr(6 xor 3) + IntToStr(not 0)); end.",
     "t\n8155-1"},
    {"shifts_masked", "var i: Integer; begin i := 1; L(IntToStr(i shl 4) + ' ' + IntToStr(i shl 33) + ' ' + IntToStr(-16 shr 28)); end.", "16 2 15"},
    {"integer_division_truncates", "var a, b: Integer; begin a := -7; b := 2; L(IntToStr(a div b) + ' ' + IntToStr(a mod b) + ' ' + IntToStr(a / b)); end.",
     "-3 -1 -3"},
    {"real_arithmetic_mixes_integers", "var r: Double; begin r := 1 + 0.5; r := r * 2; L(FloatToStr(r)); if r > 2 then L('gt'); end.", "3\ngt"},
    {"string_comparison_by_bytes", "begin if 'abc' < 'abd' then L('1'); if 'Z' < 'a' then L('2'); if #200 > 'z' then L('3'); if 'ab' > 'a' then L('4'); end.",
     "1\n2\n3\n4"},
    {"string_index_read_write", "var s: string; begin s := 'cat'; s[1] := 'b'; s[3] := s[2]; L(s); end.", "baa"},
    {"casts", "begin L(IntToStr(Integer('A')) + Char(66) + IntToStr(Byte(258)) + IntToStr(Ord(Boolean(5)))); end.", "65B21"},
    {"int64_division_edge", "var a, b: Int64; begin a := -9223372036854775807 - 1; b := -1; L(IntToStr(a div b) + ' ' + IntToStr(a mod b)); end.",
     "-9223372036854775808 0"},
    {"append_keeps_right_hand_reads", "var s: string; begin s := 'ab'; s := s + s + 'c'; L(s); s := 'x'; s := s + IntToStr(Length(s)); L(s); end.",
     "ababc\nx1"},

    // ---- built-ins
    {"int_conversions",
     "begin L(IntToStr(StrToInt('42')) + ' ' + IntToStr(StrToInt('x')) + ' ' + IntToStr(StrToInt('99999999999')) + ' ' + IntToStr(StrToIntDef('', 7)) + ' ' +"
     " IntToStr(StrToInt64('-9000000000')) + ' ' + IntToStr(StrToInt64Def('1 ', 5)) + ' ' + IntToStr(StrToInt(' -0x10'))); end.",
     "42 -1 -1 7 -9000000000 5 -16"},
    {"float_conversions", "begin L(FloatToStr(StrToFloat(' 2.5 ')) + ' ' + FloatToStr(1/3.0) + ' ' + FloatToStr(-1e-7) + ' ' + FloatToStr(100)); end.",
     "2.5 0.333333333333333 -1E-7 100"},
    {"float_to_str_fixed_from_1e_minus_5_below_1e15",
     "begin L(FloatToStr(0.00001) + ' ' + FloatToStr(0.000015) + ' ' + FloatToStr(0.0000015) + ' ' + FloatToStr(-0.00001));"
     " L(FloatToStr(123456789012345) + ' ' + FloatToStr(1e15) + ' ' + FloatToStr(1.5e20) + ' ' + FloatToStr(0.1 + 0.2) + ' ' + FloatToStr(99999.5)); end.",
     "0.00001 0.000015 1.5E-6 -0.00001\n123456789012345 1E15 1.5E20 0.3 99999.5"},
    {"negative_zero_prints_as_zero", "begin L(FloatToStr(Int(-0.5)) + ' ' + FloatToStr(-0.0) + ' ' + FloatToStr(-1e-400)); end.", "0 0 0"},
    {"underflow_is_zero_subnormals_kept",
     "begin L(FloatToStr(1e-400) + ' ' + FloatToStr(StrToFloat('1e-400')) + ' ' + FloatToStr(StrToFloat(' -0.00001e-320 ')) + ' ' + FloatToStr(4.9e-324)); end.",
     "0 0 0 4.94065645841247E-324"},
    {"copy_pos_delete_insert",
     "var s: string; begin s := 'Hello World'; L(Copy(s, 7, 100) + '|' + Copy(s, 0, 2) + '|' + Copy(s, 20, 1) + '|' + Copy(s, 3, -1) + '|' + Copy(s, 5));"
     " L(IntToStr(Pos('o', s)) + IntToStr(Pos('xyz', s)) + IntToStr(Pos('', s)));"
     " Delete(s, 6, 6); L(s); Delete(s, 0, 1); Delete(s, 3, 100); L(s); Insert('XY', s, 2); Insert('!', s, 99); L(s); end.",
     "World|He|||o World\n500\nHello\nHe\nHXYe!"},
    {"length_setlength", "var s: string; begin s := 'abc'; SetLength(s, 5); L(IntToStr(Length(s)) + IntToStr(Ord(s[5]))); SetLength(s, 1); L(s + IntToStr(High(s)) + IntToStr(Low(s))); end.",
     "50\na11"},
    {"case_and_trim", "begin L(UpperCase('aBc1') + LowerCase('XyZ') + AnsiUpperCase('q') + AnsiLowerCase('Q')); L('[' + Trim(#9' a b '#13) + '][' + TrimLeft('  x ') + '][' + TrimRight('  x ') + ']'); end.",
     "ABC1xyzQq\n[a b][x ][  x]"},
    {"padding", "begin L(PadL('ab', 4) + '|' + PadR('ab', 4) + '|' + PadZ('7', 3) + '|' + PadL('long', 2) + '|' + StringOfChar('-', 3) + StringOfChar('x', 0)); end.",
     "  ab|ab  |007|long|---"},
    {"ordinals", "type TC = (A, B); var i: Integer; c: Char; e: TC; begin i := 5; Inc(i); Inc(i, 10); Dec(i, 3); c := 'a'; Inc(c); e := A; Inc(e); L(IntToStr(i) + c + IntToStr(Ord(e)) + Chr(72) + IntToStr(Succ(9)) + IntToStr(Pred(0))); end.",
     "13b1H10-1"},
    {"low_high_of_types", "begin L(IntToStr(High(Integer)) + ' ' + IntToStr(Low(Integer)) + ' ' + IntToStr(High(Byte)) + ' ' + IntToStr(Ord(High(Char))) + ' ' + IntToStr(High(Int64))); end.",
     "2147483647 -2147483648 255 255 9223372036854775807"},
    {"math", "begin L(IntToStr(Abs(-5)) + ' ' + FloatToStr(Abs(-2.5)) + ' ' + FloatToStr(Sqrt(16)) + ' ' + IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.6)) + ' ' +"
             " IntToStr(Trunc(-2.7)) + ' ' + FloatToStr(Int(3.9)) + ' ' + FloatToStr(Sin(0)) + FloatToStr(Cos(0)) + ' ' + FloatToStr(Pi)); end.",
     "5 2.5 4 24-3 -2 3 01 3.14159265358979"},
    {"exception_builtins", "begin L(ExceptionToString(erCustomError, 'p') + '|' + ExceptionToString(erDivideByZero, '') + '|' + ExceptionToString(erOutOfRange, '')); try RaiseException(erOutOfRange, ''); except if ExceptionType = erOutOfRange then L(ExceptionParam); end; end.",
     "p|divide by Zero|Out Of Range\nOut Of Range"},
};

// Needs no state of its own, since each row gets everything from its parameter. The rows are
// listed as Scripts/LanguageTest, while the plain TEST further down is listed as LanguageTest, so
// a filter of `LanguageTest.*` picks up that one test and leaves out the table.
class LanguageTest : public ::testing::TestWithParam<TCase> {};

// Runs once per row. The checks go from cause to effect: the two ASSERTs end the test early, so a
// script that fails to compile or stops halfway is reported with its own error and not as a
// puzzling difference in output.
TEST_P(LanguageTest, PrintsExpectedLines) {
  const TCase& c = GetParam();
  // Has to be a std::string and not the bare pointer: rfind is called on it, and `kPrelude +
  // script` would not compile with two `const char*` operands.
  const std::string script = c.script;
  // A program header must come first, so such scripts go without the prelude.
  const bool hasHeader = script.rfind("program", 0) == 0;
  // The header test matches lower-case "program" at the very first character only; a row with a
  // leading space or another spelling would get the prelude in front of its header. Rows without
  // the prelude cannot call L and must use WriteDebugLog directly, as program_and_uses does.
  const TScriptResult r = RunScript(hasHeader ? script : kPrelude + script);
  // The message is built only when the check fails. The test for an empty list is there because
  // front() on an empty vector is undefined, and a failed compile should still be reported if it
  // left no message.
  ASSERT_TRUE(r.compiled) << (r.messages.empty() ? "" : r.messages.front());
  // Positions count from the start of the joined text. The prelude takes up one line, so for a row
  // that has it, row 2 in the message is the first line of the row's own script.
  ASSERT_TRUE(r.ran) << r.error.text << " at " << r.error.row << ":" << r.error.col;
  // Compares contents, since one side is a std::string. A missing, extra or reordered line fails,
  // and so does a trailing newline.
  EXPECT_EQ(r.output, c.output);
}

// Without the name function GoogleTest would number the rows, and inserting one would rename all
// those after it. The names are checked at registration, so a duplicate or an illegal character
// stops the whole test program and not just that row.
INSTANTIATE_TEST_SUITE_P(Scripts, LanguageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& p) { return std::string(p.param.name); });

// The example from the rules files, run against host functions as the
// configurator binds them.
TEST(LanguageTest, RulesFileExampleReportsCodes) {
  // The nesting matters: the range check sits in the `else` of the conversion, so v is read only
  // after CatStrToInt has accepted the text. A value in 1..4094 reaches neither reporting branch,
  // and the script then ends without calling CatReturn or CatReturnErrorCode.
  const std::string script =
      "var s: string; v: integer;\n"
      "begin\n"
      "  s := CatGetCheckingValue;\n"
      "  if not CatStrToInt(s, v) then CatReturnErrorCode(31)\n"
      "  else if (v < 1) or (v > 4094) then begin CatReturn('VLAN ' + IntToStr(v) + ' out of range'); "
      "CatReturnErrorCode(32); end;\n"
      "end.";
  // One input with what the host should have received by the end. Code 0 and an empty message
  // stand for "the script did not call that function", because the variables the callbacks write
  // start with those values.
  struct TRun {
    const char* input;
    int code;
    const char* message;
  };
  // Each input takes a different path: "12" passes both checks, "12x" fails the conversion and
  // gives 31, and "5000" converts but is above 4094 and gives 32 with a message.
  for (const TRun& run : {TRun{"12", 0, ""}, TRun{"12x", 31, ""}, TRun{"5000", 32, "VLAN 5000 out of range"}}) {
    // A new engine for each input, because the callbacks below hold references to variables that
    // live for one pass of the loop only.
    TPascalEngine engine;
    // Captured by reference, so it has to stay alive until Run has returned.
    std::string checking = run.input;
    // Must be reset for each input: the "12" run expects 0 precisely because nothing writes here.
    int code = 0;
    std::string message;
    // The declaration text gives the name and types the script sees, and the lambda is the body.
    // The script calls it without parentheses, as a function with no parameters may be.
    engine.RegisterFunction("function CatGetCheckingValue: string;",
                            [&](TPascalCall& c) { c.ReturnString(checking); });
    // Arguments are numbered from 0 in declaration order, so Value is 0 and OutVal is 1. The
    // boolean result travels separately from the `var` parameter, and both have to be set.
    engine.RegisterFunction("Function CatStrToInt(Value: string; var OutVal:integer):boolean;", [](TPascalCall& c) {
      // Stays 0 when the text is refused, so OutVal gets a defined value on that path too.
      std::int64_t v = 0;
      const std::string& s = c.GetString(0);
      // The empty string needs its own test, because find_first_not_of returns npos for it just as
      // it does for "12". Signs and spaces are refused as well, so "-5" and " 12" count as not
      // numeric.
      const bool ok = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
      // The digit check cannot be left to std::stoll, which reads "12x" as 12 and ignores the
      // rest; the 31 case would then be lost.
      if (ok) v = std::stoll(s);
      // Writes through to the script's v, on failure as well. The script does not look at v in
      // that case.
      c.SetInt(1, v);
      c.ReturnBool(ok);
    });
    // Keeps the last code only; a script that reported twice would show just the second one.
    engine.RegisterFunction("Procedure CatReturnErrorCode(ErrorCode: integer);",
                            [&](TPascalCall& c) { code = static_cast<int>(c.GetInt(0)); });
    // Stored apart from the code, so the check does not depend on which of the two the script
    // calls first.
    engine.RegisterFunction("Procedure CatReturn(Message: string);", [&](TPascalCall& c) { message = c.GetString(0); });
    // Comes after all registrations, since the script refers to those functions by name. A failure
    // here leaves the whole test, so the remaining inputs are not tried.
    ASSERT_TRUE(engine.Compile(script)) << engine.Messages().front();
    // Refusing a value is a normal result for the script: runs that report 31 or 32 must still
    // finish without a runtime error.
    ASSERT_TRUE(engine.Run()) << engine.RuntimeError().text;
    // The input is added to the message because all three passes fail on the same source line and
    // could not be told apart otherwise.
    EXPECT_EQ(code, run.code) << run.input;
    // Also shows that "12x" leaves the message empty: that branch reports a code and no text.
    EXPECT_EQ(message, run.message) << run.input;
  }
}

}  // namespace
}  // namespace zkv::pascal::test
