// Script engine speed on three algorithms that bench/lua/ runs under Lua 5.4
// (bench/run_pascal.sh prints both side by side), and the compile time of a
// rules-file-sized script.
#include <benchmark/benchmark.h>

#include <string>

#include "pascal/pascal_engine.h"

namespace {

using zkv::pascal::TPascalCall;
using zkv::pascal::TPascalEngine;

// The plain double recursion makes call overhead dominate: Fib(27) takes 635,621 calls, since the
// count for n is 2 * Fib(n + 1) - 1 and Fib(28) is 317,811.
const char* const kFib =
    "function Fib(n: Integer): Integer;\n"
    "begin\n"
    "  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);\n"
    "end;\n"
    "begin\n"
    "  Report(IntToStr(Fib(27)));\n"
    "end.";

const char* const kSumMod =
    "var i, s: Integer;\n"
    "begin\n"
    "  s := 0;\n"
    "  for i := 1 to 10000000 do s := s + i mod 7;\n"
    "  Report(IntToStr(s));\n"
    "end.";

// 1024 lines of 64 pieces of 16 bytes: 1 MiB, then Copy and Pos over it.
const char* const kString =
    "var s, line: string; i, j, found: Integer;\n"
    "begin\n"
    "  s := '';\n"
    "  for i := 1 to 1024 do begin\n"
    "    line := '';\n"
    "    for j := 1 to 64 do line := line + 'abcdefghijklmno,';\n"
    "    s := s + line;\n"
    "  end;\n"
    "  found := 0;\n"
    "  for i := 0 to 1023 do found := found + Pos('o,', Copy(s, i * 1024 + 1, 1024));\n"
    "  for i := 1 to 16 do found := found + Pos('#', s);\n"
    "  Report(IntToStr(Length(s)) + ' ' + IntToStr(found));\n"
    "end.";

// The size of a typical validation script.
const char* const kTwentyLines =
    "var s, name: string; v, i: integer; ok: boolean;\n"
    "begin\n"
    "  s := CatGetCheckingValue;\n"
    "  name := CatGetCurrentName;\n"
    "  ok := CatStrToInt(s, v);\n"
    "  if not ok then\n"
    "  begin\n"
    "    CatReturn('Value ' + s + ' of ' + name + ' is not a number');\n"
    "    CatReturnErrorCode(31);\n"
    "  end\n"
    "  else if (v < 1) or (v > 4094) then\n"
    "  begin\n"
    "    CatReturn('VLAN ' + IntToStr(v) + ' out of range');\n"
    "    CatReturnErrorCode(32);\n"
    "  end;\n"
    "  for i := 1 to Length(name) do\n"
    "    if not (name[i] in ['a'..'z', '0'..'9']) then CatReturnErrorCode(33);\n"
    "  if Pos('vlan', LowerCase(name)) <> 1 then CatReturnErrorCode(34);\n"
    "  WriteDebugLog('checked ' + name);\n"
    "end.";

// Gives the compiler the host names and parameter types that kTwentyLines uses, without which the
// script would not compile. The bodies are empty because BM_Compile20Lines never runs the script.
void RegisterHost(TPascalEngine& engine) {
  for (const char* decl : {"function CatGetCheckingValue: string;", "function CatGetCurrentName: string;",
                           "Procedure CatReturn(Message: string);", "Procedure CatReturnErrorCode(ErrorCode: integer);",
                           "procedure WriteDebugLog(Message: string);"}) {
    engine.RegisterFunction(decl, [](TPascalCall&) {});
  }
  engine.RegisterFunction("Function CatStrToInt(Value: string; var OutVal:integer):boolean;",
                          [](TPascalCall& c) { c.ReturnBool(false); });
}

// Compiles once outside the timing, then runs the same compiled script on every pass. The result
// comes back through Report, so a script that computes wrongly, or never calls it, is marked as an
// error rather than timed as if it were correct.
void RunScript(benchmark::State& state, const char* script, const std::string& expected) {
  TPascalEngine engine;
  // Set before the run because the scripts are long: the loop of kSumMod alone makes ten million
  // assignments.
  engine.Limits().maxStatements = 1'000'000'000;
  std::string reported;
  // The callback holds a reference to `reported`, which must therefore stay alive while the script
  // runs. Each run overwrites it, so the check after the loop sees the result of the last one.
  engine.RegisterFunction("procedure Report(S: string);", [&reported](TPascalCall& c) { reported = c.GetString(0); });
  if (!engine.Compile(script)) {
    state.SkipWithError(engine.Messages().front().c_str());
    return;
  }
  for (auto _ : state) {
    if (!engine.Run()) {
      state.SkipWithError(engine.RuntimeError().text.c_str());
      // Leaving is necessary: SkipWithError does not end a range-based benchmark loop by itself.
      return;
    }
  }
  if (reported != expected) state.SkipWithError(("unexpected result " + reported).c_str());
}

void BM_Fib27(benchmark::State& state) { RunScript(state, kFib, "196418"); }
// 10,000,000 is 1,428,571 full cycles of 7 plus 3 more numbers. Each cycle adds 21, which gives
// 29,999,991, and the remainders 1, 2 and 3 bring it to 29,999,997.
void BM_SumMod10M(benchmark::State& state) { RunScript(state, kSumMod, "29999997"); }
// The length is 1024 * 64 * 16 = 1,048,576. In each line 'o,' is first found at position 15, so
// 1024 lines add up to 15,360; '#' does not occur, so its 16 searches scan the whole string and
// add 0.
void BM_String1MB(benchmark::State& state) { RunScript(state, kString, "1048576 15360"); }

void BM_Compile20Lines(benchmark::State& state) {
  TPascalEngine engine;
  // Registered once for all passes, so the declarations have to outlast each Compile on this
  // engine.
  RegisterHost(engine);
  for (auto _ : state) {
    if (!engine.Compile(kTwentyLines)) {
      state.SkipWithError(engine.Messages().front().c_str());
      return;
    }
  }
}

// A script of N global variables, N routines with a local each, and a main
// block that uses the last of them: compile time must grow linearly with N,
// as a rules file from a device may be that large.
std::string ManyDeclarations(std::int64_t n) {
  std::string s;
  for (std::int64_t k = 0; k < n; ++k) s += "var v" + std::to_string(k) + ": Integer;\n";
  // One procedure for every ten variables: 20,000 variables give P0 to P1999, and each Pk reads
  // vk.
  for (std::int64_t k = 0; k < n / 10; ++k) {
    s += "procedure P" + std::to_string(k) + "; var x: Integer; begin x := v" + std::to_string(k) + "; end;\n";
  }
  // The main block assigns the last variable and calls the first procedure. `n` must be at least
  // 10, or there would be no P0 to call.
  return s + "begin v" + std::to_string(n - 1) + " := 1; P0; end.";
}

void BM_CompileDeclarations(benchmark::State& state) {
  // The text is built before the loop, so its own cost stays out of the compile time.
  const std::string script = ManyDeclarations(state.range(0));
  TPascalEngine engine;
  for (auto _ : state) {
    if (!engine.Compile(script)) {
      state.SkipWithError(engine.Messages().front().c_str());
      return;
    }
  }
}

BENCHMARK(BM_Fib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumMod10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compile20Lines)->Unit(benchmark::kMicrosecond);
// Each size doubles the one before, so with linear growth the time roughly doubles per step, while
// quadratic growth would make it about four times as long.
BENCHMARK(BM_CompileDeclarations)->Arg(20'000)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
