// zkv-cli pack, unpack, info and validate of a project, on the shipped demo:
// a folder packed, unpacked and packed again keeps every record and text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_runner.h"
#include "protocol/package_compression.h"

namespace zkv::cli::testing {
namespace {

// Packs the demo folders under examples into project files, reads them back with info, unpack and
// validate, and compares the results with the source. Demo builds the paths from ZKV_SOURCE_DIR,
// so the tests depend on the files in that tree. Damaged and altered packages are made by reading
// a packed file's bytes, cutting or patching them and writing them to the TempDir. Several failure
// cases check that no output was left behind as well as the exit code and message.
std::string Demo(const std::string& name = "") { return std::string(ZKV_SOURCE_DIR) + "/examples/" + name; }

// Binary mode keeps NUL and CR bytes as they are. A file that cannot be opened gives an empty
// string and no error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FileName and text of every record, in order, walked with the lengths info reports.
std::vector<std::pair<std::string, std::string>> RecordTexts(const std::string& bytes, const nlohmann::json& info) {
  std::vector<std::pair<std::string, std::string>> out;
  // The first record starts at byte 164, and in each record 204 bytes come before the text. With a
  // rules text of 10 bytes the next record starts at 164 + 204 + 10 = 378.
  std::size_t pos = 164;
  std::vector<nlohmann::json> records;
  // info lists the rules apart from the files, but their record comes first in the bytes, so it
  // has to be walked first or every later offset is wrong.
  if (!info["Rules"].is_null()) records.push_back(info["Rules"]);
  for (const auto& f : info["Files"]) records.push_back(f);
  for (const auto& r : records) {
    const auto length = r["TextLength"].get<std::size_t>();
    out.emplace_back(r["FileName"].get<std::string>(), bytes.substr(pos + 204, length));
    pos += 204 + length;
  }
  return out;
}

TEST(PackCommands, DemoPackedUnpackedAndPackedAgain) {
  TempDir dir;
  const std::string first = dir.PathOf("demo.quilm");
  CliRun run = RunCli({"pack", Demo("demo"), "-o", first});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");

  run = RunCli({"info", first});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json info = run.Json();
  // The rules file is not counted here, which is why the texts compared below are four.
  EXPECT_EQ(info["FileCount"], 3);
  EXPECT_EQ(info["ImageCount"], 1);
  EXPECT_EQ(info["CommandCount"], 0);
  EXPECT_EQ(info["RulesMarker"], 18200203);
  EXPECT_EQ(info["FormatTag"], 3022018);
  EXPECT_EQ(info["VersionMajor"], 3);
  EXPECT_EQ(info["VersionMinor"], 0);
  EXPECT_EQ(info["Sender"], "");
  EXPECT_EQ(info["Recipient"], "");
  EXPECT_EQ(info["Rules"]["FileName"], "configurator.yaml");
  ASSERT_EQ(info["Files"].size(), 3u);
  EXPECT_EQ(info["Files"][0]["FileName"], "network.yaml");
  EXPECT_EQ(info["Files"][1]["FileName"], "services.yaml");
  EXPECT_EQ(info["Files"][2]["FileName"], "system.yaml");
  EXPECT_EQ(info["Files"][0]["Directory"], Demo("demo") + "/");
  EXPECT_EQ(info["Commands"], nlohmann::json::array());
  EXPECT_EQ(info["Corrupted"], false);

  const std::string out = dir.PathOf("unpacked");
  run = RunCli({"unpack", first, "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"configurator.yaml", "network.yaml", "services.yaml", "system.yaml"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + name)) << name;
  }
  const std::string second = dir.PathOf("again.quilm");
  run = RunCli({"pack", out, "-o", second});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunCli({"info", second});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json infoAgain = run.Json();
  EXPECT_EQ(infoAgain["Files"][0]["Directory"], out + "/");

  const auto texts = RecordTexts(ReadFile(first), info);
  ASSERT_EQ(texts.size(), 4u);
  // Records are compared rather than whole files because the two packages differ in Directory,
  // which holds the folder each was packed from.
  EXPECT_EQ(RecordTexts(ReadFile(second), infoAgain), texts);

  // The same project validates as clean as the folder it came from.
  run = RunCli({"validate", first});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(PackCommands, BrokenDemoValidatesAsAProjectLikeAFolder) {
  TempDir dir;
  const std::string project = dir.PathOf("broken.quilm");
  ASSERT_EQ(RunCli({"pack", Demo("broken"), "-o", project}).exitCode, 0);
  const CliRun folder = RunCli({"validate", Demo("broken")});
  const CliRun packed = RunCli({"validate", project});
  EXPECT_EQ(packed.exitCode, 1) << packed.err;
  EXPECT_EQ(packed.out, folder.out);
  // Rules out that both outputs match just because both are empty.
  EXPECT_NE(packed.out, "");
}

TEST(PackCommands, InfoOfACompressedPackage) {
  TempDir dir;
  const std::string project = dir.PathOf("demo.quilm");
  ASSERT_EQ(RunCli({"pack", Demo("demo"), "-o", project}).exitCode, 0);
  // The library call compresses the packed bytes, and info with --compressed must give the same
  // document as for the plain file.
  const std::string package = dir.Write("demo.pkg", CompressPackage(ReadFile(project)));
  const CliRun plain = RunCli({"info", project});
  const CliRun compressed = RunCli({"info", package, "--compressed"});
  EXPECT_EQ(compressed.exitCode, 0) << compressed.err;
  EXPECT_EQ(compressed.Json(), plain.Json());

  // The option is taken at its word: plain input is refused, not read as an uncompressed project.
  const CliRun notCompressed = RunCli({"info", project, "--compressed"});
  EXPECT_EQ(notCompressed.exitCode, 1);
  EXPECT_NE(notCompressed.err.find("is not a zlib stream"), std::string::npos) << notCompressed.err;
}

TEST(PackCommands, DamagedAndForeignInput) {
  TempDir dir;
  const std::string project = dir.PathOf("demo.quilm");
  ASSERT_EQ(RunCli({"pack", Demo("demo"), "-o", project}).exitCode, 0);
  const std::string bytes = ReadFile(project);
  // Keeps the first 164 + 204 + 300 = 668 bytes, which ends inside the rules text as long as the
  // demo's is longer than 300 bytes. Corrupted is therefore set and no file record is reached, yet
  // info still prints its document.
  const std::string cut = dir.Write("cut.quilm", bytes.substr(0, 164 + 204 + 300));

  CliRun run = RunCli({"info", cut});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.Json()["Corrupted"], true);
  EXPECT_EQ(run.Json()["Files"], nlohmann::json::array());

  run = RunCli({"unpack", cut, "-o", dir.PathOf("out-cut")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Error"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("out-cut")));

  run = RunCli({"unpack", Demo("demo/network.yaml"), "-o", dir.PathOf("out-yaml")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("is not a project file"), std::string::npos) << run.err;

  run = RunCli({"info", dir.Write("short", "abc")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("shorter than a package header"), std::string::npos) << run.err;

  run = RunCli({"unpack", dir.PathOf("missing.quilm"), "-o", dir.PathOf("out")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
}

TEST(PackCommands, UnpackNeverWritesOutsideItsFolder) {
  TempDir dir;
  const std::string project = dir.PathOf("demo.quilm");
  ASSERT_EQ(RunCli({"pack", Demo("demo"), "-o", project}).exitCode, 0);
  std::string bytes = ReadFile(project);
  const nlohmann::json info = RunCli({"info", project}).Json();
  // The first configuration record follows the rules record; its name has 12 bytes.
  const std::size_t first = 164 + 204 + info["Rules"]["TextLength"].get<std::size_t>();
  // The name starts one byte into the record. The check stops the test if the layout or the demo's
  // first file changes, since the patch would then hit other bytes.
  ASSERT_EQ(bytes.substr(first + 1, 12), "network.yaml");
  // The new name also has 12 bytes, so nothing after it moves.
  bytes.replace(first + 1, 12, "../work.yaml");
  const std::string evil = dir.Write("evil.quilm", bytes);

  const CliRun run = RunCli({"unpack", evil, "-o", dir.PathOf("out")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("\"../work.yaml\""), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("work.yaml")));
  // Not even the output folder may appear, so the names have to be checked before anything is
  // written.
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("out")));
}

TEST(PackCommands, PackErrors) {
  TempDir dir;
  dir.Write("notes.txt", "no yaml here\n");
  CliRun run = RunCli({"pack", dir.PathOf(""), "-o", dir.PathOf("p.quilm")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("holds no configuration file"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("p.quilm")));

  run = RunCli({"pack", dir.PathOf("missing"), "-o", dir.PathOf("p.quilm")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;

  // The folder now has a configuration file, so the error moves from finding none to loading one;
  // an empty file gives load code -1 here, while dump reports -2.
  dir.Write("empty.yaml", "");
  run = RunCli({"pack", dir.PathOf(""), "-o", dir.PathOf("p.quilm")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("empty.yaml: load code -1"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("p.quilm")));

  run = RunCli({"pack", Demo("demo")});
  EXPECT_EQ(run.exitCode, 2);
}

// A record holds 64 bytes of a file name: two longer names equal in those
// bytes would read back as one, and ".yaml" would be cut off.
TEST(PackCommands, NamesLongerThanARecordHoldsAreRefused) {
  TempDir dir;
  // The full names have 60 + 7 = 67 bytes; cut at 64, the first would end in -a.y.
  const std::string stem(60, 'n');
  dir.Write("configurator.yaml", ReadFile(Demo("demo/configurator.yaml")));
  dir.Write(stem + "-a.yaml", "a: 1\n");
  dir.Write(stem + "-b.yaml", "b: 2\n");
  const CliRun run = RunCli({"pack", dir.PathOf(""), "-o", dir.PathOf("p.quilm")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("\"" + stem + "-a.yaml\" is longer than 64 bytes"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("p.quilm")));

  // 64 bytes still fit, and read back under the same name.
  TempDir fits;
  fits.Write("configurator.yaml", ReadFile(Demo("demo/configurator.yaml")));
  // 59 + 5 = 64 bytes, exactly the limit.
  const std::string longest = std::string(59, 'n') + ".yaml";
  fits.Write(longest, "a: 1\n");
  ASSERT_EQ(RunCli({"pack", fits.PathOf(""), "-o", fits.PathOf("p.quilm")}).exitCode, 0);
  const nlohmann::json info = RunCli({"info", fits.PathOf("p.quilm")}).Json();
  EXPECT_EQ(info["Files"][0]["FileName"], longest);
}

}  // namespace
}  // namespace zkv::cli::testing
