// zkv-cli generate: the exact bytes of the writer on standard output.
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// Runs generate and compares standard output byte for byte with the writer's form: a --- line,
// CRLF line ends and a closing ... line, whatever line ends or list indent the input used. input
// and output are std::string because one case holds a NUL byte, which would end a C string.
// GenerateBytes takes its rows from the table; the other tests feed the output back in and check
// failures.
struct GenerateCase {
  const char* name;
  std::string input;
  std::string output;
};
void PrintTo(const GenerateCase& c, std::ostream* os) { *os << c.name; }

class GenerateBytes : public ::testing::TestWithParam<GenerateCase> {};

TEST_P(GenerateBytes, WritesTheGeneratedText) {
  const GenerateCase& c = GetParam();
  TempDir dir;
  const CliRun run = RunCli({"generate", dir.Write("f.yaml", c.input)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, c.output);
}

// Both list indents come out with the dashes at the key's column. The explicit lengths 8 and 19
// keep the bytes after the NUL, and must be counted again if either literal changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateBytes,
    ::testing::Values(
        GenerateCase{"NestedMaps", "a:\n  x: 1\n  y:\n    z: 2\n", "---\r\na: \r\n  x: 1\r\n  y: \r\n    z: 2\r\n...\r\n"},
        GenerateCase{"CrOnlyLineEnds", "a: 1\rb: 2\r", "---\r\na: 1\r\nb: 2\r\n...\r\n"},
        GenerateCase{"QuotesKept", "a: \"x y\"\n", "---\r\na: \"x y\"\r\n...\r\n"},
        GenerateCase{"NestedListAtKeyColumn", "n:\n  dns:\n  - a\n  - b\n", "---\r\nn: \r\n  dns:\r\n  - a\r\n  - b\r\n...\r\n"},
        GenerateCase{"NestedListOneUnitDeeper", "n:\n  dns:\n    - a\n    - b\n",
                     "---\r\nn: \r\n  dns:\r\n  - a\r\n  - b\r\n...\r\n"},
        GenerateCase{"CollectionOneUnitDeeper", "s:\n  - name: a\n    port: 1\n  - name: b\n    port: 2\n",
                     "---\r\ns: \r\n- name: a\r\n  port: 1\r\n- name: b\r\n  port: 2\r\n...\r\n"},
        GenerateCase{"NulAndHighBytesPassThrough", std::string("a: x\0y\xff\n", 8),
                     std::string("---\r\na: x\0y\xff\r\n...\r\n", 19)}),
    CaseName());

TEST(GenerateCommand, OutputReadsBackToTheSameText) {
  TempDir dir;
  const std::string input =
      "system:\n  host: a\n  ntp:\n  - 1.pool\n  - 2.pool\nservers:\n- name: a\n  port: 1\n  tags:\n  - x\n"
      "- name: b\n  port: 2\nlast: 1\n";
  const CliRun first = RunCli({"generate", dir.Write("a.yaml", input)});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The second run reads the writer's own --- and ... lines and CRLF ends, so they must not turn
  // into entries.
  const CliRun second = RunCli({"generate", dir.Write("b.yaml", first.out)});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  // last stands at column 0 right after the second item and must not be taken into it.
  EXPECT_NE(first.out.find("\r\n  port: 2\r\nlast: 1\r\n"), std::string::npos) << first.out;
}

TEST(GenerateCommand, FailuresPrintOneLineAndNoText) {
  TempDir dir;
  const std::string missing = dir.PathOf("missing.yaml");
  const CliRun gone = RunCli({"generate", missing});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_EQ(gone.err, "cannot open " + missing + ": No such file or directory\n");
  EXPECT_EQ(gone.out, "");

  const CliRun empty = RunCli({"generate", dir.Write("empty.yaml", "")});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.err.find("load code -2"), std::string::npos) << empty.err;
  EXPECT_EQ(empty.out, "");
}

}  // namespace
}  // namespace zkv::cli::testing
