// zkv-cli backups (no network): a backup folder laid out by hand, the demo
// packed as every good backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

namespace fs = std::filesystem;

// Packs the demo once and copies it under several device folders, so that the listing has known
// devices, times and kinds to report. Each file name joins a time and a kind, which the tests
// expect back as separate fields. Run points the CLI at this folder instead of any real one, and
// the tests compare its JSON, its tab-separated lines and its exit codes. `folder` is built from
// `dir`, so `dir` must stay declared first.
class BackupCommands : public ::testing::Test {
 protected:
  BackupCommands() {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
    // constructor does not allow that.
    const CliRun pack = RunCli({"pack", std::string(ZKV_SOURCE_DIR) + "/examples/demo", "-o", dir.PathOf("demo.quilm")});
    EXPECT_EQ(pack.exitCode, 0) << pack.err;
    // Laid down oldest first within the device, so a listing in order of creation would not match
    // the expected order.
    Keep("02-00-00-00-00-01", "2026-12-16T10-41-07Z-downloaded.quilm");
    Keep("02-00-00-00-00-01", "2026-12-16T10-45-00Z-sent.quilm");
    Keep("02-00-00-00-00-02", "2026-12-16T09-00-00Z-sent.quilm");
    // Cut short: not a project any more.
    fs::resize_file(Keep("02-00-00-00-00-01", "2026-12-16T11-00-00Z-downloaded.quilm"), 100);
  }

  fs::path Keep(const std::string& device, const std::string& name) const {
    const fs::path file = folder / device / name;
    fs::create_directories(file.parent_path());
    // Throws when the target already exists, so each pair of device and name may be used only
    // once.
    fs::copy_file(dir.PathOf("demo.quilm"), file);
    return file;
  }

  CliRun Run(std::vector<std::string> args) const {
    args.insert(args.end(), {"--backup-dir", folder.string()});
    return RunCli(args);
  }

  TempDir dir;
  fs::path folder = dir.PathOf("backups");
};

TEST_F(BackupCommands, ListsNewestFirstWithDamagedOnesMarked) {
  const CliRun all = Run({"backups", "--json"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // The comparison is exact: entry order counts, and "damaged" must be absent, not false, on
  // intact backups. The paths are spliced in unescaped, so the folder name must hold no quotes or
  // backslashes.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"device": "02-00-00-00-00-01", "time": "2026-12-16T11-00-00Z", "kind": "downloaded",
     "file": ")" + (folder / "02-00-00-00-00-01/2026-12-16T11-00-00Z-downloaded.quilm").string() + R"(", "damaged": true},
    {"device": "02-00-00-00-00-01", "time": "2026-12-16T10-45-00Z", "kind": "sent",
     "file": ")" + (folder / "02-00-00-00-00-01/2026-12-16T10-45-00Z-sent.quilm").string() + R"("},
    {"device": "02-00-00-00-00-01", "time": "2026-12-16T10-41-07Z", "kind": "downloaded",
     "file": ")" + (folder / "02-00-00-00-00-01/2026-12-16T10-41-07Z-downloaded.quilm").string() + R"("},
    {"device": "02-00-00-00-00-02", "time": "2026-12-16T09-00-00Z", "kind": "sent",
     "file": ")" + (folder / "02-00-00-00-00-02/2026-12-16T09-00-00Z-sent.quilm").string() + R"("}
  ])");
  EXPECT_EQ(all.Json(), expected);

  // A device by identifier, as lines.
  const CliRun one = Run({"backups", "ZKV-LM-D_mac-02:00:00:00:00:01"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const std::string device = (folder / "02-00-00-00-00-01").string();
  // The plain form has no device column, and a fourth column appears only on the damaged backup.
  // The other device's backup must not show up.
  EXPECT_EQ(one.out, "2026-12-16T11-00-00Z\tdownloaded\t" + device + "/2026-12-16T11-00-00Z-downloaded.quilm\tdamaged\n" +
                         "2026-12-16T10-45-00Z\tsent\t" + device + "/2026-12-16T10-45-00Z-sent.quilm\n" +
                         "2026-12-16T10-41-07Z\tdownloaded\t" + device + "/2026-12-16T10-41-07Z-downloaded.quilm\n");

  // A well-formed address without backups is an empty list and a success, unlike the malformed one
  // below, which exits with 2.
  const CliRun none = Run({"backups", "02:00:00:00:00:33", "--json"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.Json(), nlohmann::json::array());

  const CliRun bad = Run({"backups", "not-a-device"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("not-a-device"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace zkv::cli::testing
