// PreviewSend: a folder against what the demo device has. What a send
// carries is compared, so the rules never count as a change, validation uses
// the device's rules, and the package built for the send holds exactly the
// files the preview compared.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "../common/temp_folder.h"
#include "../protocol/protocol_test_util.h"
#include "compare/send_preview.h"
#include "compare_test_util.h"
#include "model/file_record.h"
#include "protocol/configuration_set.h"
#include "protocol/container_reader.h"
#include "protocol/package_header.h"
#include "protocol/package_writer.h"

namespace zkv::compare {
namespace {

using test::ReplaceOnce;

// The folder's files by name, the rules among them as "configurator.yaml".
using TFolderEdit = std::function<void(std::map<std::string, std::string>&)>;

// An edit of the folder and what the preview must say about it. The flag unchanged is about what a
// send carries, so it can be true while rulesDiffer is true as well.
struct PreviewCase {
  const char* name;
  TFolderEdit edit;
  bool unchanged;
  bool rulesDiffer;
  std::size_t parameters;
  std::size_t errors;  // nodes the device's rules refuse
};

class SendPreviewTest : public ::testing::Test {
 protected:
  // Loads the unedited demo and keeps a snapshot of it as the device's state. The loading sits in
  // Load because a fatal ASSERT returns without a value, which a constructor does not allow.
  SendPreviewTest() {
    files["configurator.yaml"] = test::DemoRules();
    for (const TFileText& file : test::DemoTexts().files) files[file.name] = file.bytes;
    Load(files);
    device = DeviceConfigurationOf(set);
  }

  // Replaces the content of set only; device keeps the snapshot from the constructor, so edits are
  // compared with the original demo.
  void Load(const std::map<std::string, std::string>& folderFiles) {
    test::TTempFolder folder;
    for (const auto& [name, bytes] : folderFiles) folder.Write(name, bytes);
    ASSERT_EQ(set.LoadFolder(folder.Path(), view), std::nullopt);
  }

  std::map<std::string, std::string> files;
  test::TRecordingView view;
  TConfigurationSet set;
  TDeviceConfiguration device;
};

TEST_F(SendPreviewTest, ComparesWhatASendCarriesAndChecksItWithTheDevicesRules) {
  const auto network = [](std::map<std::string, std::string>& f, const char* from, const char* to) {
    f["network.yaml"] = ReplaceOnce(f["network.yaml"], from, to);
  };
  // A folder without a rules file does not count as having different rules. A comment in a
  // configuration file makes the send differ with 0 changed parameters, because bytes are
  // compared.
  const PreviewCase cases[] = {
      {"as the device has it", [](auto&) {}, true, false, 0, 0},
      {"a comment in the rules", [](auto& f) { f["configurator.yaml"] += "# local note\n"; }, true, true, 0, 0},
      {"no rules file", [](auto& f) { f.erase("configurator.yaml"); }, true, false, 0, 0},
      {"one value", [&](auto& f) { network(f, "mtu: 1500", "mtu: 9000"); }, false, false, 1, 0},
      {"a comment in a file", [](auto& f) { f["system.yaml"] += "# local note\n"; }, false, false, 0, 0},
      {"a value the device refuses", [&](auto& f) { network(f, "mtu: 1500", "mtu: 20000"); }, false, false, 1, 1},
      {"a value only the folder's rules allow",
       [&](auto& f) {
         // 20000 is above the 9216 in the rules. Raising that bound in the folder's copy must not
         // help: one error is still expected, as the device's rules decide.
         network(f, "mtu: 1500", "mtu: 20000");
         std::string& rules = f["configurator.yaml"];
         // The search goes on from the place just replaced. This ends because "576,99999" does not
         // contain "576,9216".
         for (std::size_t at = rules.find("576,9216"); at != std::string::npos; at = rules.find("576,9216", at)) {
           rules.replace(at, 8, "576,99999");
         }
       },
       false, true, 1, 1},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> edited = files;
    c.edit(edited);
    Load(edited);
    const TSendPreview preview = PreviewSend(set, device, true);
    EXPECT_EQ(preview.Unchanged(), c.unchanged);
    // Unchanged() has to agree with a plain comparison of the texts, whatever the rules say.
    EXPECT_EQ(preview.Unchanged(), preview.toSend == device.texts);
    EXPECT_EQ(preview.rulesDiffer, c.rulesDiffer);
    EXPECT_EQ(preview.changes.parameters.size(), c.parameters);
    EXPECT_EQ(preview.errors.size(), c.errors);
    // With the last argument false nothing is validated, so even a refused value gives no errors.
    EXPECT_TRUE(PreviewSend(set, device, false).errors.empty());
  }
}

// The bytes compared are the bytes sent: the package's records, one per file, no rules.
TEST_F(SendPreviewTest, ThePackageCarriesExactlyTheFilesCompared) {
  std::map<std::string, std::string> edited = files;
  edited["configurator.yaml"] += "# local note\n";
  edited["network.yaml"] = ReplaceOnce(edited["network.yaml"], "mtu: 1500", "mtu: 9000");
  Load(edited);
  // An edit made in memory after loading, never written to the folder. Both the preview and the
  // package must take it from the set.
  ASSERT_EQ(set.Files().front()->EditNode("interfaces:eth0:enabled", std::string("false"), std::nullopt), 0);
  const TSendPreview preview = PreviewSend(set, device, false);

  const std::string package = BuildPackage(set, "tool", "device");
  TContainerReader reader(package);
  PackageHeader header;
  ASSERT_TRUE(reader.ReadHeader(header));
  EXPECT_FALSE(header.HasRulesRecord());
  TConfigurationTexts carried;
  FileRecordHeader record;
  std::string_view text;
  // Stops at the first record that cannot be read, so a short package shows up below as missing
  // files.
  for (std::int32_t i = 0; i < header.FileCount && reader.ReadFileRecord(record, text); ++i) {
    carried.files.push_back(TFileText{record.FileName, std::string(text)});
  }
  EXPECT_EQ(carried, preview.toSend);
  // The mtu changed in the folder and eth0's enabled changed in memory.
  EXPECT_EQ(preview.changes.parameters.size(), 2u);
}

}  // namespace
}  // namespace zkv::compare
