// Changing a folder's files all or nothing: a rename that fails half-way puts
// back what was already swapped, and a link planted at a target is refused
// without writing through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../common/temp_folder.h"
#include "model/atomic_file_write.h"
#include "protocol/file_set_writer.h"

namespace zkv {
namespace {

namespace fs = std::filesystem;

// Every regular file of the folder with its bytes.
std::map<std::string, std::string> Files(const test::TTempFolder& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : test::Listing(folder.Path())) {
    if (fs::is_regular_file(fs::symlink_status(folder.Path() / name))) files[name] = folder.Read(name);
  }
  return files;
}

TEST(FileSetWriter, ARenameThatFailsHalfWayLeavesTheFolderAsItWas) {
  struct Case {
    const char* blocked;  // the target a folder takes just before its swap; nullptr: none
  };
  // Swapped in this order: a.yaml replaced, gone.yaml removed, b.yaml added, c.yaml replaced, d.yaml added.
  for (const Case c : {Case{nullptr}, Case{"b.yaml"}, Case{"d.yaml"}}) {
    SCOPED_TRACE(c.blocked != nullptr ? c.blocked : "none");
    test::TTempFolder folder;
    folder.Write("a.yaml", "old a");
    folder.Write("c.yaml", "old c");
    folder.Write("gone.yaml", "old gone");
    folder.Write("notes.txt", "the user's");
    const std::map<std::string, std::string> before = Files(folder);

    TFileSetWriter writer(folder.Path());
    ASSERT_EQ(writer.Stage("a.yaml", "new a"), std::nullopt);
    writer.StageRemoval("gone.yaml");
    ASSERT_EQ(writer.Stage("b.yaml", "new b"), std::nullopt);
    ASSERT_EQ(writer.Stage("c.yaml", "new c"), std::nullopt);
    ASSERT_EQ(writer.Stage("d.yaml", "new d"), std::nullopt);
    writer.SetBeforeSwap([&](const fs::path& target) {
      if (c.blocked == nullptr || target.filename() != c.blocked) return;
      // Not empty, so that a rename cannot replace it either.
      fs::create_directories(target / "inside");
    });
    const std::optional<std::string> error = writer.Commit();

    if (c.blocked == nullptr) {
      ASSERT_EQ(error, std::nullopt);
      EXPECT_EQ(Files(folder), (std::map<std::string, std::string>{{"a.yaml", "new a"},
                                                                   {"b.yaml", "new b"},
                                                                   {"c.yaml", "new c"},
                                                                   {"d.yaml", "new d"},
                                                                   {"notes.txt", "the user's"}}));
      EXPECT_EQ(test::Listing(folder.Path()).size(), 5u) << "a staged or replaced file left behind";
      continue;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(std::string(c.blocked) + ": Is a directory"), std::string::npos) << *error;
    EXPECT_EQ(Files(folder), before);
    std::vector<std::string> expected;
    for (const auto& [name, bytes] : before) expected.push_back(name);
    expected.push_back(c.blocked);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::Listing(folder.Path()), expected) << "a staged or replaced file left behind";
  }
}

// A link planted where the tool writes (device.json in a shared folder) would
// make the tool overwrite whatever it points at.
TEST(FileSetWriter, ALinkAtATargetIsRefusedAndWhatItPointsAtIsKept) {
  test::TTempFolder outside;
  outside.Write("victim", "precious");
  test::TTempFolder folder;
  fs::create_symlink(outside.Path() / "victim", folder.Path() / "device.json");

  TFileSetWriter writer(folder.Path());
  ASSERT_EQ(writer.Stage("a.yaml", "new a"), std::nullopt);
  ASSERT_EQ(writer.Stage("device.json", "{}"), std::nullopt);
  const std::optional<std::string> error = writer.Commit();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("device.json: it is a symbolic link"), std::string::npos) << *error;
  EXPECT_EQ(outside.Read("victim"), "precious");
  EXPECT_EQ(test::Listing(folder.Path()), std::vector<std::string>{"device.json"});
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "device.json"));

  // The one file writer under it refuses the same link.
  const auto single = WriteFileAtomically(folder.Path() / "device.json", "{}");
  ASSERT_TRUE(single.has_value());
  EXPECT_NE(single->find("it is a symbolic link"), std::string::npos) << *single;
  EXPECT_EQ(outside.Read("victim"), "precious");
  EXPECT_EQ(test::Listing(folder.Path()), std::vector<std::string>{"device.json"});
}

}  // namespace
}  // namespace zkv
