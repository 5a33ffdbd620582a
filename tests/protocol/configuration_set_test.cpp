// Loading a folder into the configuration set, where its rules come from,
// the registry the script host searches, and saving as YAML files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "protocol/configuration_set.h"
#include "protocol/file_name_check.h"
#include "protocol_test_util.h"
#include "validation/loaded_configurations.h"

namespace zkv::test {
namespace {

// Loads and saves configuration folders on real temporary folders, then checks the file name rules
// that guard saving and sending. The loading tests write fixture texts, call LoadFolder with a
// recording view, and compare the set, the load report and what the view recorded. LoadFolder,
// SaveAsFiles and the name checks hand back an optional error, so ASSERT_FALSE on a result means
// success. The table tests look for a piece of text inside the error, not for the whole message.
TEST(ConfigurationSetLoading, FolderWithItsOwnRules) {
  TTempFolder folder;
  folder.Write("sys.yaml", kSysText);
  folder.Write("configurator.yaml", kRulesText);
  folder.Write("net.yaml", kNetText);
  // A decoy, like sub/deep.yaml below: the names compared later show that other extensions and
  // subfolders are left out.
  folder.Write("notes.txt", "not yaml");
  std::filesystem::create_directory(folder.Path() / "sub");
  folder.Write("sub/deep.yaml", kNetText);

  TRecordingView view;
  TConfigurationSet set;
  TFolderLoadReport report;
  ASSERT_FALSE(set.LoadFolder(folder.Path(), view, &report));
  EXPECT_EQ(report.rulesPath, (folder.Path() / "configurator.yaml").string());
  EXPECT_TRUE(report.failedFiles.empty());
  // Sorted by name, although sys.yaml was written first. configurator.yaml is missing because it
  // became the rules, not a file of the set.
  EXPECT_EQ(Names(set), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  EXPECT_EQ(view.trees, (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  ASSERT_NE(set.Rules(), nullptr);
  EXPECT_EQ(set.Rules()->FileName(), "configurator.yaml");
  // The file must refer to the set's own rules object, not to an equal copy.
  EXPECT_EQ(set.Files()[0]->Rules(), set.Rules());
  EXPECT_EQ(set.Files()[0]->GetType("net:mtu").str(), "int");
  // Directory() ends in a slash, which the folder path itself does not have.
  EXPECT_EQ(set.Files()[0]->Directory(), folder.Path().string() + "/");

  // The validator is the folder's: its range rule and error template apply.
  ASSERT_NE(set.Validator(), nullptr);
  // The edit has to report 0 first, or the validation below would judge the fixture's value
  // instead of 100.
  ASSERT_EQ(set.Files()[0]->EditNode("net:mtu", std::string("100"), std::nullopt), 0);
  EXPECT_EQ(set.Validator()->Validate("net.yaml", "net:mtu", *set.Files()[0]), 1);
  // The rules' template is "$PARAMPATH out of range"; the validator puts the node's path in place
  // of $PARAMPATH.
  EXPECT_EQ(set.Validator()->Errors().at(0), "net:mtu out of range");

  // Scripts reach the other files of the set by name while they are loaded.
  EXPECT_EQ(TLoadedConfigurations::Instance().Find("sys.yaml"), set.Files()[1].get());
  // Index 1 follows from the sorted order: net.yaml is 0.
  EXPECT_EQ(set.FindFileIndex("sys.yaml"), 1);
  // The registry hands out a plain pointer to a file the set owns, so Close has to remove the
  // entry too, or a script could reach a file that is gone.
  set.Close(view);
  EXPECT_EQ(TLoadedConfigurations::Instance().Find("sys.yaml"), nullptr);
  EXPECT_TRUE(set.Files().empty());
  EXPECT_EQ(set.Rules(), nullptr);
  EXPECT_EQ(set.Validator(), nullptr);
}

// The last argument of LoadFolder is a second place to look for configurator.yaml when the loaded
// folder has none. The same set is loaded twice, before and after rules appear there.
TEST(ConfigurationSetLoading, RulesFromTheWorkingFolderOrEmpty) {
  TTempFolder folder;
  TTempFolder working;
  folder.Write("net.yaml", kNetText);
  TRecordingView view;
  TConfigurationSet set;
  TFolderLoadReport report;

  // With no rules in either folder the load still succeeds: the set gets an empty rules object
  // under the usual name, and a validator, so callers find neither pointer null.
  ASSERT_FALSE(set.LoadFolder(folder.Path(), view, &report, working.Path()));
  EXPECT_EQ(report.rulesPath, "");
  EXPECT_EQ(set.Rules()->FileName(), "configurator.yaml");
  EXPECT_TRUE(set.Rules()->Roots().empty());
  // Without a rule the type falls back to "var"; the second load turns the same node into "int".
  EXPECT_EQ(set.Files()[0]->GetType("net:mtu").str(), "var");
  ASSERT_NE(set.Validator(), nullptr);

  working.Write("configurator.yaml", kRulesText);
  ASSERT_FALSE(set.LoadFolder(folder.Path(), view, &report, working.Path()));
  EXPECT_EQ(report.rulesPath, (working.Path() / "configurator.yaml").string());
  EXPECT_EQ(set.Files()[0]->GetType("net:mtu").str(), "int");
  EXPECT_EQ(set.Validator()->FindErrorText(2).str(), "$PARAMPATH out of range");
  EXPECT_EQ(view.editorCleared, 2);  // every load starts from an empty editor
}

// One bad file is only reported and keeps its place in the set, while a missing folder fails the
// whole load.
TEST(ConfigurationSetLoading, FilesThatDoNotLoadStayAndMissingFolderFails) {
  TTempFolder folder;
  folder.Write("empty.yaml", "");
  folder.Write("net.yaml", kNetText);
  TRecordingView view;
  TConfigurationSet set;
  TFolderLoadReport report;
  ASSERT_FALSE(set.LoadFolder(folder.Path(), view, &report));
  ASSERT_EQ(report.failedFiles.size(), 1u);
  EXPECT_EQ(report.failedFiles[0].code, -1);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"empty.yaml", "net.yaml"}));

  const auto error = set.LoadFolder(folder.Path() / "missing", view, &report);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing"), std::string::npos);
  // The two files of the previous load are gone as well: a failed load does not leave the old set
  // behind.
  EXPECT_TRUE(set.Files().empty());
}

TEST(ConfigurationSetLoading, SaveAsFilesReplacesFilesAndRules) {
  TTempFolder source;
  source.Write("configurator.yaml", kRulesText);
  source.Write("net.yaml", kNetText);
  TTempFolder target;
  // Old contents in the target show which files a save replaced and which it left alone.
  target.Write("net.yaml", "old: text\n");
  target.Write("configurator.yaml", "old: rules\n");

  TRecordingView view;
  TConfigurationSet set;
  ASSERT_FALSE(set.LoadFolder(source.Path(), view));
  ASSERT_FALSE(set.SaveAsFiles(target.Path(), false));
  // Written as read: nothing was edited.
  EXPECT_EQ(target.Read("net.yaml"), kNetText);
  // The second argument decides whether the rules are written too; with false the target's own
  // rules file stays.
  EXPECT_EQ(target.Read("configurator.yaml"), "old: rules\n");
  ASSERT_FALSE(set.SaveAsFiles(target.Path(), true));
  EXPECT_EQ(target.Read("configurator.yaml"), kRulesText);

  // A missing target folder is not created; the error names the file that could not be written.
  const auto error = set.SaveAsFiles(target.Path() / "missing", false);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("net.yaml"), std::string::npos);
}

TEST(FileNames, UnsafeEmptyAndRepeatedNamesAreNamed) {
  struct Case {
    std::vector<std::string> names;
    // Empty means that there is no rules file, which is accepted; an empty entry in names is an
    // error.
    std::string rules;
    std::string named;  // what the error must name; empty: no error
  };
  // Dots inside a name are fine ("a..b.yaml"), but separators of either kind, a drive prefix and
  // ".." itself are refused. The rules name counts as one more name, so a single file called like
  // it is already a repetition.
  const Case cases[] = {
      {{"net.yaml", "sys.yaml"}, "configurator.yaml", ""},
      {{"net.yaml"}, "", ""},
      {{"a..b.yaml"}, "", ""},
      {{"../evil.yaml"}, "", "\"../evil.yaml\""},
      {{"sub/net.yaml"}, "", "\"sub/net.yaml\""},
      {{"..\\net.yaml"}, "", "\"..\\net.yaml\""},
      {{"/etc/passwd"}, "", "\"/etc/passwd\""},
      {{"C:net.yaml"}, "", "\"C:net.yaml\""},
      {{".."}, "", "\"..\""},
      {{"net.yaml"}, "../configurator.yaml", "\"../configurator.yaml\""},
      {{"net.yaml", ""}, "", "empty file name"},
      {{"net.yaml", "sys.yaml", "net.yaml"}, "", "\"net.yaml\" occurs more than once"},
      {{"configurator.yaml"}, "configurator.yaml", "\"configurator.yaml\" occurs more than once"},
  };
  for (const Case& c : cases) {
    const auto error = CheckFileNames(c.names, c.rules);
    if (c.named.empty()) {
      // The streamed *error is evaluated only when the expectation fails, so there is a text to
      // show.
      EXPECT_FALSE(error) << *error;
    } else {
      ASSERT_TRUE(error) << c.named;
      EXPECT_NE(error->find(c.named), std::string::npos) << *error;
    }
  }
}

// CheckFolderFileNames also demands names that a later LoadFolder would pick up again, so the
// ending is compared with its case and needs something before it.
TEST(FileNames, OnlyNamesAFolderLoadReadsBackAreSavedAsFiles) {
  struct Case {
    std::vector<std::string> names;
    std::string rules;
    std::string named;  // what the error must name; empty: no error
  };
  // ".hidden.yaml" passes while ".yaml" alone does not. A file called configurator.yaml is refused
  // even without rules, since a reload would take it for the rules.
  const Case cases[] = {
      {{"net.yaml", ".hidden.yaml"}, "configurator.yaml", ""},
      {{"net.yaml"}, "", ""},
      {{"keep.txt"}, "configurator.yaml", "\"keep.txt\""},
      {{".bashrc"}, "", "\".bashrc\""},
      {{".yaml"}, "", "\".yaml\""},
      {{"net.YAML"}, "", "\"net.YAML\""},
      {{"net.yaml.bak"}, "", "\"net.yaml.bak\""},
      {{"net.yaml"}, "rules.yaml", "\"rules.yaml\""},
      {{"configurator.yaml"}, "", "\"configurator.yaml\" has the rules file's name"},
      {{"../evil.yaml"}, "", "\"../evil.yaml\""},
  };
  for (const Case& c : cases) {
    const auto error = CheckFolderFileNames(c.names, c.rules);
    if (c.named.empty()) {
      EXPECT_FALSE(error) << *error;
    } else {
      ASSERT_TRUE(error) << c.named;
      EXPECT_NE(error->find(c.named), std::string::npos) << *error;
    }
  }
}

TEST(FileNames, ARecordHoldsSixtyFourBytesOfName) {
  // 59 + 5 characters make exactly 64 bytes, which still fit; the next name has 65.
  const std::string fits = std::string(59, 'n') + ".yaml";
  const std::string tooLong = std::string(60, 'n') + ".yaml";
  EXPECT_FALSE(RecordFileNameError(fits));
  ASSERT_TRUE(RecordFileNameError(tooLong));
  EXPECT_NE(RecordFileNameError(tooLong)->find("longer than 64 bytes"), std::string::npos);
  // The list check passes over net.yaml and returns the same error as the check of the single
  // name.
  EXPECT_EQ(CheckRecordFileNames({"net.yaml", tooLong}), RecordFileNameError(tooLong));
}

// A file that cannot be written (a folder of its name in the way) fails the
// save before any file of the folder is replaced, and leaves no staging file.
TEST(ConfigurationSetLoading, SaveAsFilesWritesAllFilesOrNone) {
  TTempFolder source;
  source.Write("configurator.yaml", kRulesText);
  source.Write("net.yaml", kNetText);
  source.Write("sys.yaml", kSysText);
  TRecordingView view;
  TConfigurationSet set;
  ASSERT_FALSE(set.LoadFolder(source.Path(), view));

  // Files are kept in name order, so a save that replaced them one by one would already have
  // overwritten net.yaml when it met the blocked name.
  for (const char* blocked : {"sys.yaml", "configurator.yaml"}) {
    SCOPED_TRACE(blocked);
    TTempFolder target;
    target.Write("net.yaml", "old: net\n");
    std::filesystem::create_directory(target.Path() / blocked);
    const auto error = set.SaveAsFiles(target.Path(), true);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find((target.Path() / blocked).string()), std::string::npos) << *error;
    EXPECT_EQ(target.Read("net.yaml"), "old: net\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(target.Path())) {
      left.push_back(entry.path().filename().string());
    }
    std::vector<std::string> expected{blocked, "net.yaml"};
    // A directory iterator gives no fixed order, so both lists are sorted before they are
    // compared; an extra entry would be a leftover staging file.
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
  }

  // A name a folder load would not read back is refused before anything is written.
  set.AppendFile().LoadFromText("forged: true\n", ".bashrc");
  TTempFolder home;
  home.Write(".bashrc", "the user's shell\n");
  const auto refused = set.SaveAsFiles(home.Path(), true);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("\".bashrc\""), std::string::npos) << *refused;
  EXPECT_EQ(home.Read(".bashrc"), "the user's shell\n");
  // net.yaml is a valid name and comes first in the set, so its absence shows that the names were
  // checked before any writing.
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "net.yaml"));
}

}  // namespace
}  // namespace zkv::test
