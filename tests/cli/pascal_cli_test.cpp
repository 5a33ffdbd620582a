// zkv-cli pascal: output, exit codes and the limits given on the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// Each table row is a Pascal script plus options; RunsTheScript writes the script to a temporary
// folder, runs the pascal command on it and compares the exit code and standard output exactly.
// Diagnostics are expected in standard output, after whatever the script had already logged. The
// two plain tests cover what the table cannot: a script fed through standard input, and arguments
// refused outright.
struct TPascalCase {
  std::string name;
  std::string script;
  std::vector<std::string> options;
  int exitCode;
  std::string out;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const TPascalCase& c, std::ostream* os) { *os << c.name; }

const TPascalCase kCases[] = {
    {"prints_debug_log_lines", "begin WriteDebugLog('one'); WriteDebugLog('two' + IntToStr(2)); end.", {}, 0,
     "one\ntwo2\n"},
    {"compile_error", "begin\n  WriteDebugLog(x);\nend.", {}, 2, "[Error] (2:17): Unknown identifier 'x'\n"},
    {"runtime_error_after_output", "var i: Integer;\nbegin WriteDebugLog('before'); i := 1 div i; end.", {}, 3,
     "before\n[Runtime error] (2:39): divide by Zero\n"},
    {"statement_limit", "begin while True do ; end.", {"--max-statements", "50"}, 3,
     "[Runtime error] (1:7): Statement limit exceeded (50)\n"},
    {"depth_limit", "procedure P; begin P; end; begin P; end.", {"--max-depth", "7"}, 3,
     "[Runtime error] (1:20): Call depth limit exceeded (7)\n"},
    {"default_limits_allow_normal_work", "var i: Integer; s: Int64; begin for i := 1 to 100000 do s := s + i; WriteDebugLog(IntToStr(s)); end.",
     {}, 0, "5000050000\n"},
};

class PascalCliTest : public ::testing::TestWithParam<TPascalCase> {};

TEST_P(PascalCliTest, RunsTheScript) {
  const TPascalCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args{"pascal", dir.Write("script.pas", c.script)};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Scripts, PascalCliTest, ::testing::ValuesIn(kCases), CaseName());

TEST(PascalCliTest, ReadsStandardInput) {
  TempDir dir;
  const std::string script = dir.Write("in.pas", "begin WriteDebugLog('from stdin'); end.");
  const std::string out = dir.PathOf("out.txt");
  // The shell does both redirections, and the single quotes keep a path with spaces in one piece.
  const std::string command = std::string(ZKV_CLI_PATH) + " pascal - < '" + script + "' > '" + out + "'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(out);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "from stdin\n");
}

TEST(PascalCliTest, MissingFileAndBadLimit) {
  EXPECT_EQ(RunCli({"pascal", "/nonexistent/script.pas"}).exitCode, 1);
  TempDir dir;
  const std::string script = dir.Write("s.pas", "begin end.");
  // A refused limit is a usage error naming the whole-number range.
  const CliRun statements = RunCli({"pascal", script, "--max-statements", "0"});
  EXPECT_EQ(statements.exitCode, 2);
  // 18446744073709551615 is 2^64 - 1; the depth limit below ends at 2^32 - 1.
  EXPECT_NE(statements.err.find("Value 0 not in range 1 to 18446744073709551615"), std::string::npos) << statements.err;
  const CliRun depth = RunCli({"pascal", script, "--max-depth", "0"});
  EXPECT_EQ(depth.exitCode, 2);
  EXPECT_NE(depth.err.find("Value 0 not in range 1 to 4294967295"), std::string::npos) << depth.err;
}

}  // namespace
}  // namespace zkv::cli::testing
