// What the window decides before it opens: a version request answered
// without a display, and the folder of options.conf and the language files
// in a build tree, a copied folder and an installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_data_folder.h"
#include "app/version_request.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

TEST(VersionRequestTest, AnswersOnlyTheVersionSpellingsBeforeTheEndOfOptions) {
  struct Case {
    std::vector<const char*> arguments;
    bool asks;
  };
  const std::vector<Case> cases = {
      {{"zkv-configurator"}, false},
      {{"zkv-configurator", "--version"}, true},
      {{"zkv-configurator", "-v"}, true},
      {{"zkv-configurator", "/srv/device", "--version"}, true},
      {{"zkv-configurator", "--versions"}, false},
      {{"zkv-configurator", "-version"}, false},
      {{"zkv-configurator", "project.quilm"}, false},
      // A folder that happens to be named like the option.
      {{"zkv-configurator", "--", "--version"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* argument : c.arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(AsksForVersion(static_cast<int>(c.arguments.size()), c.arguments.data()), c.asks) << shown;
  }
}

class AppDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) /
            (std::string("app_data_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "usr" / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Touch(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "[Interface]\n";
  }

  fs::path root_;
};

TEST_F(AppDataFolderTest, AnInstallationReadsItsShareFolder) {
  Touch("usr/share/zkv-configurator/options.conf");
  Touch("usr/share/zkv-configurator/lang/English.lng");
  EXPECT_EQ(FindAppDataFolder(root_ / "usr" / "bin"), root_ / "usr" / "share" / "zkv-configurator");
  // The folder as Qt reports it may end in a separator.
  EXPECT_EQ(FindAppDataFolder(root_ / "usr" / "bin" / ""), root_ / "usr" / "share" / "zkv-configurator");
}

TEST_F(AppDataFolderTest, FilesBesideTheProgramWin) {
  Touch("usr/share/zkv-configurator/options.conf");
  for (const char* beside : {"usr/bin/options.conf", "usr/bin/lang/English.lng"}) {
    SCOPED_TRACE(beside);
    Touch(beside);
    EXPECT_EQ(FindAppDataFolder(root_ / "usr" / "bin"), root_ / "usr" / "bin");
    fs::remove_all(root_ / "usr" / "bin");
    fs::create_directories(root_ / "usr" / "bin");
  }
}

TEST_F(AppDataFolderTest, WithNeitherTheProgramFolderStays) {
  // The window then runs on its defaults, as a bare program always did.
  EXPECT_EQ(FindAppDataFolder(root_ / "usr" / "bin"), root_ / "usr" / "bin");
  // A share folder of another program is no reason to move.
  fs::create_directories(root_ / "usr" / "share" / "other");
  EXPECT_EQ(FindAppDataFolder(root_ / "usr" / "bin"), root_ / "usr" / "bin");
}

}  // namespace
}  // namespace zkv::app
