// zkv-cli load: totals over the files and timings that are real numbers.
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

TEST(LoadCommand, TotalsOverFiles) {
  TempDir dir;
  // 4 lines, 4 nodes (the comment line is a node too).
  const std::string a = dir.Write("a.yaml", "# c\nx:\n  y: 1\n  z: 2\n");
  // 2 lines, 2 nodes, no line end after the last.
  const std::string b = dir.Write("b.yaml", "k: 1\nl: 2");
  const CliRun run = RunCli({"load", a, b, "--repeat", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  EXPECT_EQ(doc["files"], 2);
  EXPECT_EQ(doc["lines"], 6);
  EXPECT_EQ(doc["bytes"], 30);
  EXPECT_EQ(doc["nodes"], 6);
  for (const char* key : {"load_ms", "generate_ms"}) {
    ASSERT_TRUE(doc[key].is_number()) << key;
    EXPECT_GE(doc[key].get<double>(), 0.0) << key;
  }
}

TEST(LoadCommand, Errors) {
  TempDir dir;
  const std::string good = dir.Write("a.yaml", "x: 1\n");
  const std::string missing = dir.PathOf("missing.yaml");

  const CliRun gone = RunCli({"load", good, missing});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_EQ(gone.err, "cannot open " + missing + ": No such file or directory\n");
  EXPECT_EQ(gone.out, "");

  for (const char* repeat : {"0", "-2", "many"}) {
    const CliRun bad = RunCli({"load", good, "--repeat", repeat});
    EXPECT_EQ(bad.exitCode, 2) << repeat;
    EXPECT_EQ(bad.out, "") << repeat;
  }
}

}  // namespace
}  // namespace zkv::cli::testing
