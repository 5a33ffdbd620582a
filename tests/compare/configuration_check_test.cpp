/*
 * Runs ValidateConfiguration over whole configurations loaded from a temporary folder. The demo
 * files must pass under their own rules, then the same set is reloaded with two values out of
 * range and must name both nodes, and a set with nothing loaded must give no errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../common/temp_folder.h"
#include "../protocol/protocol_test_util.h"
#include "compare/configuration_check.h"
#include "compare_test_util.h"
#include "protocol/configuration_set.h"

namespace zkv::compare {
namespace {

TEST(ValidateConfiguration, ChecksEveryNodeOfEveryFile) {
  test::TTempFolder folder;
  const TConfigurationTexts demo = test::DemoTexts();
  folder.Write("configurator.yaml", test::DemoRules());
  for (const TFileText& f : demo.files) folder.Write(f.name, f.bytes);
  TConfigurationSet set;
  test::TRecordingView view;
  ASSERT_EQ(set.LoadFolder(folder.Path(), view), std::nullopt);
  EXPECT_TRUE(ValidateConfiguration(set).empty());

  // Two faults in two files, in nodes no editor has shown.
  folder.Write("network.yaml", test::ReplaceOnce(demo.files[0].bytes, "mtu: 9000", "mtu: 100"));
  // files[2] is system.yaml in the order of DemoTexts. The set still holds the old content until
  // LoadFolder runs again.
  folder.Write("system.yaml", test::ReplaceOnce(demo.files[2].bytes, "poll_interval: 64", "poll_interval: 5"));
  ASSERT_EQ(set.LoadFolder(folder.Path(), view), std::nullopt);
  const std::vector<TNodeErrors> errors = ValidateConfiguration(set);
  // The unedited demo gave no errors, so these two come from the edits, listed in file order.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].file, "network.yaml");
  EXPECT_EQ(errors[0].path, "interfaces:eth1:mtu");
  EXPECT_FALSE(errors[0].errors.empty());
  EXPECT_EQ(errors[1].file, "system.yaml");
  EXPECT_EQ(errors[1].path, "ntp:poll_interval");
  EXPECT_FALSE(errors[1].errors.empty());
}

TEST(ValidateConfiguration, NothingWithoutRules) {
  TConfigurationSet set;
  EXPECT_TRUE(ValidateConfiguration(set).empty());
}

}  // namespace
}  // namespace zkv::compare
