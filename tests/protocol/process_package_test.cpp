// ProcessPackage: a package from a device replaces the loaded configuration
// only when it is meant for this tool, and damage keeps what was read before.
#include <gtest/gtest.h>

#include <string>

#include "protocol/configuration_set.h"
#include "protocol/icon_strip.h"
#include "protocol/package_compression.h"
#include "protocol/package_reader.h"
#include "protocol/package_writer.h"
#include "protocol_test_util.h"

namespace zkv::test {
namespace {

// A set as loaded from a folder: what the user has open when a package arrives.
struct LoadedSet {
  TTempFolder folder;
  TRecordingView view;
  TConfigurationSet set;
  LoadedSet() {
    folder.Write("configurator.yaml", kRulesText);
    folder.Write("user.yaml", "user:\n  edited: yes\n");
    EXPECT_FALSE(set.LoadFolder(folder.Path(), view));
    // A fresh view, so that the tests see only what the package causes and not the traces of the
    // folder load.
    view = TRecordingView();
  }
  // Returns true when the bytes could be decompressed, which does not mean that anything was
  // loaded; tests have to look at the set for that.
  bool Process(const std::string& container) {
    return ProcessPackage(set, view, CompressPackage(container), kInstanceId);
  }
};

TEST(ProcessPackage, DevicePackageLoadsRulesFilesAndCommands) {
  LoadedSet s;
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
  b.header.ImageCount = 1;
  b.Raw(IconStripPng()).Command("reboot", "Reboot now");

  EXPECT_TRUE(s.Process(b.Bytes()));
  // The package replaces the set instead of adding to it: user.yaml is gone, and the files and
  // their trees follow the order of the records.
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  EXPECT_EQ(s.set.Files()[0]->Directory(), "/etc/zkv/");
  EXPECT_EQ(s.set.Files()[0]->GetType("net:mtu").str(), "int");
  EXPECT_EQ(s.set.Files()[1]->GetValue("system:hostname").str(), "rtu-7");
  ASSERT_NE(s.set.Validator(), nullptr);
  EXPECT_EQ(s.set.Validator()->FindErrorText(2).str(), "$PARAMPATH out of range");
  ASSERT_EQ(s.set.DeviceCommands().size(), 1u);
  EXPECT_EQ(s.set.DeviceCommands()[0].CommandText, "reboot");
  EXPECT_EQ(s.view.trees, (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  // The progress text has to be cleared at the end, or the window would seem busy for good.
  EXPECT_EQ(s.view.statusHistory, (std::vector<std::string>{"Processing data...", ""}));
  EXPECT_TRUE(s.view.commandsEnabled);
  EXPECT_EQ(s.view.exchangeStatusCleared, 1);
  EXPECT_EQ(s.view.editorCleared, 1);
  EXPECT_EQ(s.view.caption, "");  // the tree has nodes
}

TEST(ProcessPackage, RefusedHeadersLeaveTheLoadedConfigurationUntouched) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because none of the lambdas captures anything.
    void (*change)(PackageHeader&);
    const char* status;
  };
  // Recipient and sender are compared as whole texts with outer blanks removed: "47110" is not
  // ours, "  4711 " is. Only a newer version leaves a text in the status; the other refusals are
  // silent.
  const Case cases[] = {
      {"other recipient", [](PackageHeader& h) { h.Recipient = "9999"; }, ""},
      {"recipient of another tool with our id inside", [](PackageHeader& h) { h.Recipient = "47110"; }, ""},
      {"our own package heard back", [](PackageHeader& h) { h.Sender = "4711"; }, ""},
      {"own sender with blanks", [](PackageHeader& h) { h.Sender = "  4711 "; }, ""},
      {"no files", [](PackageHeader& h) { h.FileCount = 0; }, ""},
      {"unknown tag", [](PackageHeader& h) { h.FormatTag = 1; }, ""},
      {"unknown rules marker", [](PackageHeader& h) { h.RulesMarker = 1; }, ""},
      {"version 3.1", [](PackageHeader& h) { h.VersionMinor = 1; },
       "Version error, download client: 3.1 or later"},
      {"version 4.0", [](PackageHeader& h) { h.VersionMajor = 4; },
       "Version error, download client: 4.0 or later"},
  };
  for (const Case& c : cases) {
    LoadedSet s;
    // The address shows that the very same object is still there, not an equal one loaded again.
    TYAMLFile* before = s.set.Files().at(0).get();
    // An old command, to see that a refused package leaves the command list alone too.
    s.set.DeviceCommands().push_back(TCommandsForExecutor{"old", "Old", TCommandsForExecutor::kRecordMarker});
    TContainerBuilder b;
    b.Rules().File("net.yaml", kNetText);
    // The header may still be changed after records were added, because Bytes writes it out when
    // called.
    c.change(b.header);
    EXPECT_TRUE(s.Process(b.Bytes())) << c.name;  // it decompressed: the receiver acknowledges it
    ASSERT_EQ(s.set.Files().size(), 1u) << c.name;
    EXPECT_EQ(s.set.Files()[0].get(), before) << c.name;
    EXPECT_EQ(s.set.Files()[0]->GetValue("user:edited").str(), "yes") << c.name;
    EXPECT_EQ(s.set.DeviceCommands().size(), 1u) << c.name;
    EXPECT_EQ(s.view.editorCleared, 0) << c.name;
    EXPECT_EQ(s.view.status, c.status) << c.name;
  }
}

TEST(ProcessPackage, OlderVersionAndPaddedRecipientAreAccepted) {
  LoadedSet s;
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText);
  // Any version below 3.0 is accepted, here 2.9, and blanks around the recipient do not count.
  b.header.VersionMajor = 2;
  b.header.VersionMinor = 9;
  b.header.Recipient = " 4711  ";
  EXPECT_TRUE(s.Process(b.Bytes()));
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"net.yaml"}));
}

TEST(ProcessPackage, BytesThatAreNoStreamChangeNothing) {
  LoadedSet s;
  EXPECT_FALSE(ProcessPackage(s.set, s.view, "4711%ZKVWhoHas", kInstanceId));
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"user.yaml"}));
  // Not even "Processing data..." appears, since the bytes are found to be no stream before any
  // work is announced.
  EXPECT_TRUE(s.view.statusHistory.empty());
}

TEST(ProcessPackage, DamageKeepsWhatWasReadBefore) {
  struct Case {
    const char* name;
    std::string (*build)();
    std::vector<std::string> kept;
    std::size_t commands;
  };
  // The damaged record and what follows it are dropped, while the records before it stay. The
  // header was accepted in each case, so the old user.yaml is gone even where nothing is kept.
  const Case cases[] = {
      {"second record with a damaged marker",
       [] {
         TContainerBuilder b;
         b.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
         std::string bytes = b.Bytes();
         // Where the second file's record starts: behind the 164-byte header, the rules record of
         // 204 bytes with its text, and the first file's 204 bytes with its text.
         const std::size_t second = 164 + 204 + kRulesText.size() + 204 + kNetText.size();
         // The marker is the last four of the record's 204 bytes, so one changed byte at 200
         // spoils it.
         bytes[second + 200] = 0;
         return bytes;
       },
       {"net.yaml"}, 0},
      {"negative text length",
       [] {
         TContainerBuilder b;
         b.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
         std::string bytes = b.Bytes();
         const std::size_t second = 164 + 204 + kRulesText.size() + 204 + kNetText.size();
         // The text length stands at 196, right before the marker; four 0xFF bytes read as -1.
         bytes.replace(second + 196, 4, std::string("\xff\xff\xff\xff", 4));
         return bytes;
       },
       {"net.yaml"}, 0},
      {"text length beyond the end",
       [] {
         TContainerBuilder b;
         b.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
         std::string bytes = b.Bytes();
         // The record itself stays whole, but its length now promises three bytes more than are
         // left.
         return bytes.substr(0, bytes.size() - 3);
       },
       {"net.yaml"}, 0},
      {"more files promised than bytes hold",
       [] {
         TContainerBuilder b;
         b.Rules().File("net.yaml", kNetText);
         // Set after File, which keeps the count itself and would otherwise change it again.
         b.header.FileCount = 0x7fffffff;
         return b.Bytes();
       },
       {"net.yaml"}, 0},
      {"more commands promised than bytes hold",
       [] {
         TContainerBuilder b;
         b.Rules().File("net.yaml", kNetText).Command("reboot", "Reboot");
         // The one command that is really there is kept, although the next is missing.
         b.header.CommandCount = 100000000;
         return b.Bytes();
       },
       {"net.yaml"}, 1},
      {"picture that does not end",
       [] {
         TContainerBuilder b;
         // The first 100 bytes of the strip hold no end of the picture. Files come before pictures
         // in the container, so net.yaml is already read.
         b.Rules().File("net.yaml", kNetText).Raw(IconStripPng().substr(0, 100));
         b.header.ImageCount = 1;
         return b.Bytes();
       },
       {"net.yaml"}, 0},
      {"rules record cut short",
       [] {
         TContainerBuilder b;
         b.Rules().File("net.yaml", kNetText);
         // Leaves the header, the rules record and only ten bytes of the rules text. Without whole
         // rules no file is loaded.
         return b.Bytes().substr(0, 164 + 204 + 10);
       },
       {}, 0},
      {"package without rules",
       [] {
         TContainerBuilder b;
         // The file record is intact, yet it is not kept: a device package needs its rules.
         b.File("net.yaml", kNetText);
         return b.Bytes();
       },
       {}, 0},
  };
  for (const Case& c : cases) {
    LoadedSet s;
    const std::string bytes = c.build();
    EXPECT_TRUE(s.Process(bytes)) << c.name;
    EXPECT_EQ(Names(s.set), c.kept) << c.name;
    EXPECT_EQ(s.set.DeviceCommands().size(), c.commands) << c.name;
    EXPECT_EQ(s.view.status, "Error data corrupted.") << c.name;
    EXPECT_EQ(s.view.trees, c.kept) << c.name;
    // Damage is told in the status only, never in a message box the user would have to close.
    EXPECT_TRUE(s.view.messages.empty()) << c.name;
    // With no file left there is nothing to show, so the caption goes back to the program's name
    // and the shown path is cleared.
    if (c.kept.empty()) {
      EXPECT_EQ(s.view.caption, "ZKV Configurator") << c.name;
      EXPECT_EQ(s.view.shownPathCleared, 1) << c.name;
    }
  }
}

TEST(ProcessPackage, InflatedSizeBeyondTheLimitIsDamage) {
  LoadedSet s;
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText).File("big.yaml", "big: " + std::string(100000, 'x') + "\n");
  // Room for the header, the rules and net.yaml in full, then for 1000 bytes more: the 204-byte
  // record of big.yaml and 796 bytes of its text. Inflating stops there, and the cut file counts
  // as damaged.
  const std::size_t limit = 164 + 204 + kRulesText.size() + 204 + kNetText.size() + 1000;
  EXPECT_TRUE(ProcessPackage(s.set, s.view, CompressPackage(b.Bytes()), kInstanceId, limit));
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"net.yaml"}));
  EXPECT_EQ(s.view.status, "Error data corrupted.");
}

TEST(ProcessPackage, FileNamesThatCannotBeSavedRefuseThePackage) {
  // A path leading upwards, a subfolder, an empty name, the same name twice, and the name that
  // belongs to the rules. Good names stand beside the bad ones to show that one bad name refuses
  // the whole package.
  const char* names[][2] = {{"../../.bashrc", "net.yaml"}, {"net.yaml", "sub/x.yaml"}, {"", "net.yaml"},
                            {"net.yaml", "net.yaml"}, {"configurator.yaml", "net.yaml"}};
  for (const auto& pair : names) {
    LoadedSet s;
    TContainerBuilder b;
    b.Rules().File(pair[0], kNetText).File(pair[1], kSysText);
    EXPECT_TRUE(s.Process(b.Bytes()));
    // Unlike damage, a bad name is found before the set is emptied, so the user's file is still
    // loaded.
    EXPECT_EQ(Names(s.set), (std::vector<std::string>{"user.yaml"})) << pair[0] << " " << pair[1];
    EXPECT_EQ(s.view.editorCleared, 0);
    // The bad name is the first of the pair in some cases and the second in others, so either may
    // be the one reported. An empty name is described in words, as quotes around nothing would say
    // little.
    const std::string named = std::string(pair[0]).empty() ? "empty file name" : "\"" + std::string(pair[0]) + "\"";
    const std::string other = "\"" + std::string(pair[1]) + "\"";
    EXPECT_TRUE(s.view.status.find(named) != std::string::npos || s.view.status.find(other) != std::string::npos)
        << s.view.status;
  }
}

TEST(ProcessPackage, BuiltCompressedProcessedGivesTheSameFiles) {
  // The files as a device would send them back: the tool's own records, with rules.
  TTempFolder folder;
  folder.Write("configurator.yaml", kRulesText);
  // A list and a multi-line text, whose layout has to survive the way through the package byte for
  // byte.
  folder.Write("net.yaml", kNetText + "  list: [a, b, c]\n  text: |\n    line one\n    line two\n");
  folder.Write("sys.yaml", kSysText);
  TRecordingView view;
  TConfigurationSet sent;
  ASSERT_FALSE(sent.LoadFolder(folder.Path(), view));
  const std::string package = BuildPackage(sent, kInstanceId, kDeviceId);
  ASSERT_GT(package.size(), 164u);
  // BuildPackage gives the container before compression, so its header can be decoded directly.
  const PackageHeader h = PackageHeader::Decode(reinterpret_cast<const unsigned char*>(package.data()));
  EXPECT_EQ(h.FileCount, 2);
  EXPECT_EQ(h.ImageCount, 0);
  // The tool sends no rules, whereas a package it receives has to have them. That is why the
  // records are put behind a rules record below.
  EXPECT_FALSE(h.HasRulesRecord());
  EXPECT_EQ(h.Sender, kInstanceId);
  EXPECT_EQ(h.Recipient, kDeviceId);
  const std::string records = package.substr(164);

  TContainerBuilder b;
  b.Rules();
  // Raw does not count the files in the records, so their number is set by hand.
  b.header.FileCount = 2;
  b.Raw(records);
  TConfigurationSet received;
  EXPECT_TRUE(ProcessPackage(received, view, CompressPackage(b.Bytes()), kInstanceId));
  EXPECT_EQ(view.status, "");
  // Only the records are compared, from byte 164 on, behind the header.
  EXPECT_EQ(BuildPackage(received, kInstanceId, kDeviceId).substr(164), records);

  TConfigurationSet empty;
  // An empty set gives no bytes at all, not a header with zero files, which a reader would refuse.
  EXPECT_EQ(BuildPackage(empty, kInstanceId, kDeviceId), "");
}

// Names a folder load would not read back as what they are: a pull would
// write a file nobody loads, over one of the user's.
TEST(ProcessPackage, NamesAFolderLoadDoesNotReadRefuseTheDevicePackage) {
  struct Case {
    std::string rules;
    std::string file;
    std::string named;
  };
  // The extension has to be lower case, and ".yaml" alone has no name in front of it. In the last
  // row the files are fine, but the rules do not bear the name configurator.yaml.
  const Case cases[] = {
      {"configurator.yaml", "keep.txt", "\"keep.txt\""},
      {"configurator.yaml", ".bashrc", "\".bashrc\""},
      {"configurator.yaml", ".yaml", "\".yaml\""},
      {"configurator.yaml", "net.YAML", "\"net.YAML\""},
      {"rules.yaml", "sys.yaml", "\"rules.yaml\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " / " + c.rules);
    LoadedSet s;
    TContainerBuilder b;
    b.Rules(kRulesText, c.rules).File("net.yaml", kNetText).File(c.file, kSysText);
    // Carries the limits in (model bytes, deadline, expected device) and the reason for a refusal
    // out.
    TDevicePackageLoad load;
    EXPECT_EQ(ProcessDevicePackage(s.set, s.view, CompressPackage(b.Bytes()), kInstanceId, load),
              TPackageResult::Refused);
    EXPECT_NE(load.refusal.find(c.named), std::string::npos) << load.refusal;
    EXPECT_EQ(s.view.status, load.refusal);
    EXPECT_EQ(Names(s.set), (std::vector<std::string>{"user.yaml"}));
  }
  // A project loaded into the window is not saved by loading it: its names stay readable.
  LoadedSet s;
  TContainerBuilder b;
  b.Rules().File("notes.txt", kNetText);
  // Takes the container uncompressed and asks for no instance id.
  LoadProjectBytes(s.set, s.view, b.Bytes());
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"notes.txt"}));
}

// Millions of short lines in a small package: refused before anything is
// emptied, by what the files would cost once loaded.
TEST(ProcessPackage, AModelBudgetRefusesWhatWouldCostTooMuchOnceLoaded) {
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "a: 1\n";
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText).File("big.yaml", lines);
  const std::string package = CompressPackage(b.Bytes());
  // The 100,000 bytes of lines pack into less than 2000, so the size on the wire says little about
  // the cost in memory.
  ASSERT_LT(package.size(), 2000u);

  LoadedSet s;
  TDevicePackageLoad load;
  load.modelBytes = 1 << 20;  // 20,000 lines take about 2.7 MB
  EXPECT_EQ(ProcessDevicePackage(s.set, s.view, package, kInstanceId, load), TPackageResult::Refused);
  EXPECT_NE(load.refusal.find("too large to load"), std::string::npos) << load.refusal;
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"user.yaml"}));
  EXPECT_EQ(s.view.editorCleared, 0);

  // The same package loads with more room, which shows that the budget refused it and not its
  // content.
  load.modelBytes = 8 << 20;
  EXPECT_EQ(ProcessDevicePackage(s.set, s.view, package, kInstanceId, load), TPackageResult::Loaded);
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"net.yaml", "big.yaml"}));

  // The download's time ran out while loading: nothing of it stays.
  LoadedSet late;
  // Already past when loading begins. Unlike the budget refusal this one comes after the set was
  // emptied, so user.yaml is gone too and the set ends empty instead of half loaded.
  load.deadline = TLoadBudget::TClock::now();
  EXPECT_EQ(ProcessDevicePackage(late.set, late.view, package, kInstanceId, load), TPackageResult::Refused);
  EXPECT_NE(load.refusal.find("took longer"), std::string::npos) << load.refusal;
  EXPECT_TRUE(late.set.Files().empty());
  EXPECT_TRUE(late.set.DeviceCommands().empty());
}

// Only the header of a stream is inflated before it is known to be for us:
// the rest of one addressed elsewhere is never looked at, however it ends.
TEST(ProcessPackage, AStreamForSomeoneElseIsJudgedByItsHeaderAlone) {
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText);
  b.header.Recipient = "9999";
  std::string stream = CompressPackage(b.Bytes() + std::string(1 << 20, 'x'));
  // Damage far behind the header: a full inflate would fail on it.
  stream[stream.size() - 6] ^= 0x55;
  stream[stream.size() - 3] ^= 0x55;
  std::string inflated;
  // Proves that the damage is real, so that the result below can only come from reading the header
  // alone.
  ASSERT_EQ(DecompressPackage(stream, kDefaultPackageLimit, inflated), TDecompressResult::NotCompressed);

  LoadedSet s;
  TDevicePackageLoad load;
  EXPECT_EQ(ProcessDevicePackage(s.set, s.view, stream, kInstanceId, load), TPackageResult::Ignored);
  EXPECT_EQ(load.refusal, "it is addressed to another tool");
  load.deviceId = "ZKV-OTHER_mac-01";
  // Now the recipient fits, but the package does not come from the device that is expected, and it
  // is ignored for that reason instead.
  b.header.Recipient = kInstanceId;
  EXPECT_EQ(ProcessDevicePackage(s.set, s.view, CompressPackage(b.Bytes()), kInstanceId, load),
            TPackageResult::Ignored);
  EXPECT_EQ(load.refusal, "it comes from another device");
  EXPECT_EQ(Names(s.set), (std::vector<std::string>{"user.yaml"}));
}

}  // namespace
}  // namespace zkv::test
