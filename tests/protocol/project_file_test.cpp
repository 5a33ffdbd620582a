// SaveProject and LoadProject: the layout of a project file, and that every
// project the tool writes reads back to the same configuration.
#include <gtest/gtest.h>

#include <string>

#include "../common/file_size_limit.h"
#include "protocol/configuration_set.h"
#include "protocol/container_reader.h"
#include "protocol/icon_strip.h"
#include "protocol/package_reader.h"
#include "protocol/package_writer.h"
#include "protocol_test_util.h"

namespace zkv::test {
namespace {

// Collects the preserved texts in Files() order, so comparing the result for a saved and a loaded
// set covers content and order at once.
std::vector<std::string> Texts(TConfigurationSet& set) {
  std::vector<std::string> texts;
  for (const auto& f : set.Files()) texts.push_back(f->PreservedText());
  return texts;
}

// Checks the saved bytes twice, through ScanContainer and against fixed offsets and lengths, so
// the layout does not rest on the scanner alone. Loading the same file then shows that texts,
// types and error texts survive.
TEST(ProjectFile, TwoFilesWithRulesLayoutAndReadBack) {
  TTempFolder folder;
  folder.Write("configurator.yaml", kRulesText);
  folder.Write("net.yaml", kNetText);
  folder.Write("sys.yaml", kSysText);
  TRecordingView view;
  TConfigurationSet saved;
  ASSERT_FALSE(saved.LoadFolder(folder.Path(), view));
  const std::string path = (folder.Path() / "project").string();  // no extension is added
  // SaveProject returns an optional error text, so ASSERT_FALSE means success; LoadFolder and
  // LoadProject are checked the same way.
  ASSERT_FALSE(SaveProject(saved, path));
  const std::string bytes = folder.Read("project");

  const TContainerScan scan = ScanContainer(bytes, true);
  EXPECT_FALSE(scan.corrupted);
  EXPECT_EQ(scan.header.FileCount, 2);
  EXPECT_EQ(scan.header.ImageCount, 1);
  EXPECT_EQ(scan.header.CommandCount, 0);
  // Compared as raw bytes, so the check does not depend on how ScanContainer decodes the field.
  EXPECT_EQ(bytes.substr(12, 4), std::string("\x8B\xB6\x15\x01", 4));
  EXPECT_EQ(scan.header.Sender, "");
  EXPECT_EQ(scan.header.Recipient, "");
  ASSERT_TRUE(scan.rules);
  EXPECT_EQ(scan.rules->FileName, "configurator.yaml");
  // The name begins one byte into the record, hence 164 + 1, and is 17 characters long.
  EXPECT_EQ(bytes.substr(164 + 1, 17), "configurator.yaml");  // the rules record right after the header
  ASSERT_EQ(scan.files.size(), 2u);
  EXPECT_EQ(scan.files[0].Directory, folder.Path().string() + "/");
  // Header, three records, and the icon strip as the very end.
  std::size_t records = 0;
  // A record is a 204-byte header followed by its text, so a 32-byte text takes 236 bytes. The
  // total must match exactly; padding or an extra record would show up here.
  for (const auto& f : scan.files) records += 204 + static_cast<std::size_t>(f.TextLength);
  records += 204 + static_cast<std::size_t>(scan.rules->TextLength);
  EXPECT_EQ(bytes.size(), 164 + records + IconStripPng().size());
  EXPECT_EQ(bytes.substr(bytes.size() - IconStripPng().size()), IconStripPng());

  TConfigurationSet loaded;
  ASSERT_FALSE(LoadProject(loaded, view, path));
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  EXPECT_EQ(Texts(loaded), Texts(saved));
  ASSERT_NE(loaded.Rules(), nullptr);
  // The type comes from cat_type in the rules, not from net.yaml, so this shows that the loaded
  // rules are applied to the loaded files.
  EXPECT_EQ(loaded.Files()[0]->GetType("net:mtu").str(), "int");
  ASSERT_NE(loaded.Validator(), nullptr);
  EXPECT_EQ(loaded.Validator()->FindErrorText(2).str(), "$PARAMPATH out of range");
  EXPECT_TRUE(view.messages.empty());
}

// The cases differ only in the rules file. Even without one, the loaded set must end up with
// non-null Rules() and Validator().
TEST(ProjectFile, EveryProjectSavedIsReadBack) {
  struct Case {
    const char* name;
    const char* rulesFile;  // written into the folder as configurator.yaml; null: none
  };
  // The c_str() pointer stays valid throughout the test because kRulesText is a namespace-scope
  // constant.
  const Case cases[] = {
      {"rules with a root", kRulesText.c_str()},
      {"rules file without a root (it loses its name)", "# only a comment\n"},
      {"no rules anywhere: an empty rules text", nullptr},
  };
  for (const Case& c : cases) {
    TTempFolder folder;
    TTempFolder working;  // keeps the process's folder out of it
    if (c.rulesFile != nullptr) folder.Write("configurator.yaml", c.rulesFile);
    folder.Write("net.yaml", kNetText);
    TRecordingView view;
    TConfigurationSet saved;
    ASSERT_FALSE(saved.LoadFolder(folder.Path(), view, nullptr, working.Path())) << c.name;
    const std::string path = (folder.Path() / "p.quilm").string();
    ASSERT_FALSE(SaveProject(saved, path)) << c.name;
    EXPECT_EQ(folder.Read("p.quilm").substr(12, 4), std::string("\x8B\xB6\x15\x01", 4)) << c.name;

    TConfigurationSet loaded;
    ASSERT_FALSE(LoadProject(loaded, view, path)) << c.name;
    EXPECT_TRUE(view.messages.empty()) << c.name;
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"net.yaml"})) << c.name;
    EXPECT_EQ(Texts(loaded), Texts(saved)) << c.name;
    EXPECT_NE(loaded.Rules(), nullptr) << c.name;
    EXPECT_NE(loaded.Validator(), nullptr) << c.name;
  }
}

// Both halves use the same missing folder: with an empty set it goes unnoticed, with one loaded
// file it must produce an error. An empty set therefore has to be recognised before a failure to
// open the target can be reported.
TEST(ProjectFile, NothingLoadedWritesNoFile) {
  TTempFolder folder;
  TConfigurationSet empty;
  const std::string path = (folder.Path() / "p.quilm").string();
  EXPECT_FALSE(SaveProject(empty, path));
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::string existing = folder.Write("old.quilm", "older project");
  EXPECT_FALSE(SaveProject(empty, existing));
  EXPECT_EQ(folder.Read("old.quilm"), "older project");  // an existing project is not touched
  const auto error = SaveProject(empty, (folder.Path() / "missing" / "p.quilm").string());
  EXPECT_FALSE(error);  // nothing to write is no failure

  TRecordingView view;
  TConfigurationSet set;
  folder.Write("net.yaml", kNetText);
  ASSERT_FALSE(set.LoadFolder(folder.Path(), view));
  const auto failed = SaveProject(set, (folder.Path() / "missing" / "p.quilm").string());
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->find("No such file or directory"), std::string::npos) << *failed;
}

// A save that fails must leave the folder as it was, so the test checks the error, the old content
// and the folder listing.
TEST(ProjectFile, AFailedSaveKeepsThePreviousProject) {
  TTempFolder folder;
  folder.Write("net.yaml", kNetText);
  TRecordingView view;
  TConfigurationSet set;
  ASSERT_FALSE(set.LoadFolder(folder.Path(), view));
  const std::string old = "an older project";
  const std::string path = folder.Write("p.quilm", old);
  // Declared outside the block so the result outlives the limit, which has ended by the time the
  // assertions run.
  std::optional<std::string> error;
  {
    // The old text has 16 bytes, so the limit is 17. That is far below the 164-byte header, so no
    // project fits and the save has to fail.
    const TFileSizeLimit limit(old.size() + 1);
    error = SaveProject(set, path);
  }
  ASSERT_TRUE(error);
  // The message names the path the caller passed, not that of a temporary file.
  EXPECT_EQ(*error, "cannot write " + path + ": File too large");
  EXPECT_EQ(folder.Read("p.quilm"), old);
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"net.yaml", "p.quilm"}));  // no temporary file
}

// What is loaded when a project is opened: the user's configuration is gone either way.
struct OpenProject {
  TTempFolder folder;
  TRecordingView view;
  TConfigurationSet set;
  OpenProject() {
    folder.Write("user.yaml", "user:\n  edited: yes\n");
    // EXPECT_FALSE rather than ASSERT_FALSE, because gtest's ASSERT macros return from the
    // function and cannot be used in a constructor.
    EXPECT_FALSE(set.LoadFolder(folder.Path(), view));
    // Drops what LoadFolder recorded, so a test can expect editorCleared to be exactly 1 after one
    // project load.
    view = TRecordingView();
  }
  // Skips LoadProject's file reading, so a test can pass damaged bytes without writing them to
  // disk.
  void Load(const std::string& bytes) { LoadProjectBytes(set, view, bytes); }
};

// The kept column lists the files loaded afterwards. user.yaml is in none of the rows: even input
// that is refused as a whole replaces what was open. Damage keeps the files before it, while a
// newer version or a bad name keeps nothing.
TEST(ProjectFile, ReadingProblems) {
  TContainerBuilder good;
  // Blank as in a project SaveProject writes; the builder's constructor fills in a device and an
  // instance id.
  good.header.Sender = "";
  good.header.Recipient = "";
  good.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
  // Offset of the second file's record, after the header, the rules record and the first file: 164
  // + 204 + 163 + 204 + 32 = 767.
  const std::size_t second = 164 + 204 + kRulesText.size() + 204 + kNetText.size();

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> kept;
    std::vector<std::string> messages;
    std::string status;
  };
  std::string damaged = good.Bytes();
  // Hits byte 201 of that record's 204-byte header, index 968 of the whole. net.yaml lies before
  // it and is still loaded.
  damaged[second + 201] = 'x';
  TContainerBuilder newer = good;
  newer.header.VersionMajor = 9;
  TContainerBuilder foreign = good;
  foreign.header.Sender = "someone";
  foreign.header.Recipient = "else";
  TContainerBuilder unsafe;
  unsafe.Rules().File("../net.yaml", kNetText);
  TContainerBuilder twice;
  // Both records are well formed, yet neither is kept: unlike damage, a repeated name rejects the
  // first net.yaml as well.
  twice.Rules().File("net.yaml", kNetText).File("net.yaml", kSysText);
  const Case cases[] = {
      {"a YAML file chosen as a project", kNetText, {}, {}, ""},
      {"damaged second marker", damaged, {"net.yaml"}, {"Error"}, ""},
      {"cut in the second text", good.Bytes().substr(0, good.Bytes().size() - 1), {"net.yaml"}, {"Error"}, ""},
      {"newer version", newer.Bytes(), {}, {}, "Version error, download client: 9.0 or later"},
      {"sender and recipient are not checked", foreign.Bytes(), {"net.yaml", "sys.yaml"}, {}, ""},
      {"name leaving the folder", unsafe.Bytes(), {},
       {"File name \"../net.yaml\" is not a plain file name; it would be saved outside the folder"}, ""},
      {"name twice", twice.Bytes(), {}, {"File name \"net.yaml\" occurs more than once in the configuration"}, ""},
  };
  for (const Case& c : cases) {
    OpenProject p;
    p.Load(c.bytes);
    EXPECT_EQ(Names(p.set), c.kept) << c.name;
    // ClearEditor empties trees and BuildTree refills it, so this checks that the editor shows
    // exactly the kept files, in order.
    EXPECT_EQ(p.view.trees, c.kept) << c.name;
    EXPECT_EQ(p.view.messages, c.messages) << c.name;
    EXPECT_EQ(p.view.status, c.status) << c.name;
    EXPECT_EQ(p.view.editorCleared, 1) << c.name;
  }
}

// The set starts with one command, so the test notices if loading a project clears the list as
// well as if it adds to it.
TEST(ProjectFile, CommandsInAProjectAreNotRead) {
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText).Command("reboot", "Reboot");
  OpenProject p;
  p.set.DeviceCommands().push_back(TCommandsForExecutor{"kept", "Kept", TCommandsForExecutor::kRecordMarker});
  p.Load(b.Bytes());
  EXPECT_EQ(Names(p.set), (std::vector<std::string>{"net.yaml"}));
  ASSERT_EQ(p.set.DeviceCommands().size(), 1u);
  EXPECT_EQ(p.set.DeviceCommands()[0].CommandText, "kept");
  EXPECT_FALSE(p.view.commandsEnabled);
}

// Separates two outcomes: a path that cannot be read returns an error and leaves the open files
// alone, while a file over the limit returns no error, replaces them and reports through the view.
TEST(ProjectFile, FilesThatCannotBeReadAndFilesBeyondTheLimit) {
  OpenProject p;
  const auto missing = LoadProject(p.set, p.view, (p.folder.Path() / "missing.quilm").string());
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("No such file or directory"), std::string::npos);
  const auto folder = LoadProject(p.set, p.view, p.folder.Path().string());
  ASSERT_TRUE(folder);
  EXPECT_NE(folder->find("Is a directory"), std::string::npos);
  EXPECT_EQ(Names(p.set), (std::vector<std::string>{"user.yaml"}));  // nothing changed

  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
  const std::string path = p.folder.Write("big.quilm", b.Bytes());
  // Five bytes fewer leave 33 of the 38 bytes of kSysText, so that file is dropped while net.yaml
  // before it stays.
  ASSERT_FALSE(LoadProject(p.set, p.view, path, b.Bytes().size() - 5));
  EXPECT_EQ(Names(p.set), (std::vector<std::string>{"net.yaml"}));
  EXPECT_EQ(p.view.messages, (std::vector<std::string>{"Error"}));
  // Exactly at the limit is whole.
  OpenProject q;
  ASSERT_FALSE(LoadProject(q.set, q.view, path, b.Bytes().size()));
  EXPECT_EQ(Names(q.set), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  EXPECT_TRUE(q.view.messages.empty());
}

}  // namespace
}  // namespace zkv::test
