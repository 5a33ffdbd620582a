// BuildChangeSet on the demo configuration: what an engineer sees before sending.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compare/change_set.h"
#include "compare_test_util.h"

namespace zkv::compare {
namespace {

using test::DemoRules;
using test::DemoTexts;
using test::ReplaceOnce;

std::string KindName(TChangeKind kind) {
  switch (kind) {
    case TChangeKind::Added: return "added";
    case TChangeKind::Removed: return "removed";
    case TChangeKind::Changed: return "changed";
  }
  // Reached only by a value outside the enumerators. With no default label the compiler can still
  // warn when a new kind is not handled.
  return "?";
}

// "changed network.yaml interfaces:eth0:mtu [mtu] 1500 -> 1400"
std::vector<std::string> Describe(const std::vector<TParameterChange>& changes) {
  std::vector<std::string> out;
  for (const TParameterChange& c : changes) {
    out.push_back(KindName(c.kind) + " " + c.file + " " + c.path + " [" + c.caption + "] " + c.oldValue + " -> " +
                  c.newValue);
  }
  return out;
}

// Gives "kind name hunks", such as "changed network.yaml 2" for a file edited in two separate
// places.
std::vector<std::string> DescribeFiles(const std::vector<TFileChange>& files) {
  std::vector<std::string> out;
  for (const TFileChange& f : files) {
    out.push_back(KindName(f.kind) + " " + f.file + " " + std::to_string(f.text.hunks));
  }
  return out;
}

// Returns a reference into texts, so a case can edit the bytes in place; adding to texts.files may
// invalidate it. An unknown name fails the test but does not stop it, and the first file is
// returned so that the reference stays valid, which requires at least one file.
TFileText& File(TConfigurationTexts& texts, const std::string& name) {
  for (TFileText& f : texts.files) {
    if (f.name == name) return f;
  }
  ADD_FAILURE() << name;
  return texts.files.front();
}

// One edit of the demo texts and the full output expected from it. Order matters, since the
// vectors are compared as they are.
struct ChangeCase {
  const char* name;
  std::function<void(TConfigurationTexts&)> edit;
  std::vector<std::string> files;       // "kind name hunks"
  std::vector<std::string> parameters;  // as Describe prints them
};

TEST(BuildChangeSet, ListsWhatDiffersByFileAndParameter) {
  const ChangeCase cases[] = {
      {"equal", [](TConfigurationTexts&) {}, {}, {}},
      {"one value",
       [](TConfigurationTexts& t) {
         File(t, "network.yaml").bytes = ReplaceOnce(File(t, "network.yaml").bytes, "mtu: 1500", "mtu: 1400");
       },
       {"changed network.yaml 1"},
       {"changed network.yaml interfaces:eth0:mtu [mtu] 1500 -> 1400"}},
      {"a value with a visible name",
       [](TConfigurationTexts& t) {
         // The search text spans two lines because ReplaceOnce demands a single occurrence, and
         // "enabled: false" alone does not say which interface is meant. The caption comes from
         // the rules here, where mtu above shows its own node name.
         File(t, "network.yaml").bytes =
             ReplaceOnce(File(t, "network.yaml").bytes, "  eth1:\n    enabled: false", "  eth1:\n    enabled: true");
       },
       {"changed network.yaml 1"},
       {"changed network.yaml interfaces:eth1:enabled [Включен] false -> true"}},
      {"a node removed and one added",
       [](TConfigurationTexts& t) {
         // Both edits work on the same string through this reference. The gateway leaves eth0 and
         // another appears under eth1, far enough apart for two hunks, and they are reported as a
         // removal and an addition because the paths differ.
         std::string& bytes = File(t, "network.yaml").bytes;
         bytes = ReplaceOnce(bytes, "    gateway: 192.168.10.1\n", "");
         bytes = ReplaceOnce(bytes, "    mask: 255.255.0.0\n    # Jumbo",
                             "    mask: 255.255.0.0\n    gateway: 172.16.0.1\n    # Jumbo");
       },
       {"changed network.yaml 2"},
       {"removed network.yaml interfaces:eth0:gateway [gateway] 192.168.10.1 -> ",
        "added network.yaml interfaces:eth1:gateway [gateway]  -> 172.16.0.1"}},
      {"a list item inserted in the middle",
       [](TConfigurationTexts& t) {
         // Positions in brackets count from 1. The new server takes place 3 and moves historian
         // from 3 to 4, yet historian is not reported: items are matched with each other and not
         // compared place by place.
         File(t, "network.yaml").bytes =
             ReplaceOnce(File(t, "network.yaml").bytes, "- name: historian",
                         "- name: scada-spare\n  address: 192.168.10.8\n  port: 2405\n- name: historian");
       },
       {"changed network.yaml 1"},
       {"added network.yaml servers:name[3] [Имя сервера]  -> scada-spare",
        "added network.yaml servers:address[3] [Адрес]  -> 192.168.10.8",
        "added network.yaml servers:port[3] [Порт]  -> 2405"}},
      {"a value of a list item",
       [](TConfigurationTexts& t) {
         // The item still counts as the same one after its address changes, so one changed value
         // is reported and not a removed and an added server.
         File(t, "network.yaml").bytes = ReplaceOnce(File(t, "network.yaml").bytes, "address: 192.168.10.6",
                                                     "address: 192.168.10.16");
       },
       {"changed network.yaml 1"},
       {"changed network.yaml servers:address[2] [Адрес] 192.168.10.6 -> 192.168.10.16"}},
      {"a value inserted in the middle of a list of values",
       [](TConfigurationTexts& t) {
         File(t, "network.yaml").bytes =
             ReplaceOnce(File(t, "network.yaml").bytes, "- 192.168.10.1\n- 8.8.8.8",
                         "- 192.168.10.1\n- 9.9.9.9\n- 8.8.8.8");
       },
       {"changed network.yaml 1"},
       {"added network.yaml dns[2] [DNS-серверы]  -> 9.9.9.9"}},
      {"an item of an inline list changed",
       [](TConfigurationTexts& t) {
         // An inline list is numbered like a block list, so lab.local is item 2.
         File(t, "network.yaml").bytes =
             ReplaceOnce(File(t, "network.yaml").bytes, "[plant.local, lab.local]", "[plant.local, test.local]");
       },
       {"changed network.yaml 1"},
       {"changed network.yaml search_domains[2] [Домены поиска] lab.local -> test.local"}},
      {"a file added",
       [](TConfigurationTexts& t) { t.files.push_back(TFileText{"extra.yaml", "site:\n  name: north\n"}); },
       {"added extra.yaml 1"},
       {"added extra.yaml site:name [name]  -> north"}},
      {"comments only",
       [](TConfigurationTexts& t) {
         // The bytes differ but no value does: the file is listed with one hunk and the parameter
         // list stays empty.
         File(t, "network.yaml").bytes = ReplaceOnce(File(t, "network.yaml").bytes,
                                                     "# Jumbo frames on the process bus.", "# Jumbo frames.");
       },
       {"changed network.yaml 1"},
       {}},
  };
  const TConfigurationTexts before = DemoTexts();
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so no edit carries over into the next case.
    TConfigurationTexts after = before;
    c.edit(after);
    const TChangeSet changes = BuildChangeSet(before, after, DemoRules());
    EXPECT_EQ(DescribeFiles(changes.files), c.files);
    // Empty() follows the files and not the parameters: with the comments-only case it is false
    // although no parameter changed.
    EXPECT_EQ(changes.Empty(), c.files.empty());
    EXPECT_EQ(Describe(changes.parameters), c.parameters);
    // No case changes parameters in more than one file, so the count is 0 or 1.
    EXPECT_EQ(changes.FilesWithParameterChanges(), c.parameters.empty() ? 0 : 1);
  }
}

TEST(BuildChangeSet, ARemovedFileRemovesEachOfItsParameters) {
  const TConfigurationTexts before = DemoTexts();
  TConfigurationTexts after = before;
  // Index 1 is services.yaml in the order DemoTexts fills the list.
  after.files.erase(after.files.begin() + 1);
  const TChangeSet changes = BuildChangeSet(before, after, DemoRules());
  EXPECT_EQ(DescribeFiles(changes.files), std::vector<std::string>{"removed services.yaml 1"});
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(changes.parameters.empty());
  for (const TParameterChange& p : changes.parameters) {
    EXPECT_EQ(p.kind, TChangeKind::Removed) << p.path;
    EXPECT_EQ(p.file, "services.yaml");
    EXPECT_FALSE(p.oldValue.empty() && p.path.empty()) << p.caption << "|" << p.path;
    EXPECT_EQ(p.newValue, "");
  }
}

TEST(BuildChangeSet, OneEditIsOneHunkOfTheBytesAsSent) {
  TConfigurationTexts before = DemoTexts();
  // Only the first line ending of each file is changed, on both sides alike since after is copied
  // from before. A file without a newline would make replace throw, because find would give npos.
  for (TFileText& f : before.files) f.bytes.replace(f.bytes.find('\n'), 1, "\r\n");  // a CR LF line among LF ones
  TConfigurationTexts after = before;
  // files[2] is system.yaml, the same file that File() looks up, so this appends one line to it.
  File(after, "system.yaml").bytes = after.files[2].bytes + "# appended\n";
  const TChangeSet changes = BuildChangeSet(before, after, DemoRules());
  ASSERT_EQ(changes.files.size(), 1u);
  // If the line endings were altered on one side only, the first line would show up as a second
  // hunk.
  EXPECT_EQ(changes.files[0].text.hunks, 1);
  EXPECT_TRUE(changes.UnifiedText().starts_with("--- a/system.yaml\n+++ b/system.yaml\n@@ ")) << changes.UnifiedText();
  EXPECT_TRUE(changes.UnifiedText().ends_with("+# appended\n")) << changes.UnifiedText();
  // The appended line is a comment, so the file changes and no parameter does.
  EXPECT_TRUE(changes.parameters.empty()) << ::testing::PrintToString(Describe(changes.parameters));
}

// The rules are the device's, given beside the texts: no send carries them.
TEST(BuildChangeSet, NamesParametersByTheRulesItIsGiven) {
  const TConfigurationTexts before = DemoTexts();
  TConfigurationTexts after = DemoTexts();
  File(after, "network.yaml").bytes = ReplaceOnce(File(after, "network.yaml").bytes, "  eth1:\n    enabled: false",
                                                  "  eth1:\n    enabled: true");
  // The same edit under two sets of rules. Without rules the caption falls back to the node's own
  // name, "enabled", while path and values stay the same.
  const struct {
    const char* name;
    std::string rules;
    std::string change;
  } cases[] = {
      {"the demo's rules", DemoRules(), "changed network.yaml interfaces:eth1:enabled [Включен] false -> true"},
      {"no rules", "", "changed network.yaml interfaces:eth1:enabled [enabled] false -> true"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(BuildChangeSet(before, after, c.rules).parameters), std::vector<std::string>{c.change})
        << c.name;
  }
}

}  // namespace
}  // namespace zkv::compare
