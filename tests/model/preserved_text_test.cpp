// A save writes back what was read: a file nobody changed comes back byte for
// byte, and an edit changes only the lines of the nodes it touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "model/yaml_file.h"
#include "model/yaml_writer.h"
#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;

struct UnchangedCase {
  const char* name;
  std::string text;
};

TEST(PreservedTextTest, AFileLoadedAndSavedWithoutAnEditKeepsEveryByte) {
  // Each text has a feature that the writer's own form would change, such as LF line ends, a
  // missing final line end, comments, quoting or uneven indentation. Equality thus shows that the
  // source was kept and not written anew.
  const std::vector<UnchangedCase> cases = {
      {"lf", "a: 1\nb:\n  c: x\n"},
      {"crlf", "a: 1\r\nb:\r\n  c: x\r\n"},
      {"no final line end", "a: 1\nb: 2"},
      {"markers", "---\na: 1\n...\n"},
      {"comments", "# head\na: 1  # tail\n\n  # inner\nb:\n  # c\n  c: 2\n"},
      {"flow list and map", "vlans: [10, 20,30]\nmap: {a: 1, b: [x, y]}\n"},
      {"quoted values", "d: \"x y\"\ns: 'it''s'\np: plain\ne: \"\"\n"},
      {"block scalars", "lit: |\n  one\n\n  two\nfold: >-\n    deep\n    more\nkeep: |+\n  k\n\nind: |2\n   x\nz: 1\n"},
      {"collections", "srv:\n  - name: a\n    port: 1\n  -   name: b\n      port: 2\nx: 1\n"},
      {"dash lists at the key's column", "dns:\n- 1.1.1.1\n- 8.8.8.8\nntp:\n    - a\n    - b\n"},
      {"odd indentation", "a:\n   b:\n         c: 1\n   d: 2\n"},
      {"indented document", "  a: 1\n  b:\n    c: 2\n"},
      {"cr only", "a: 1\rb: 2\r"},
      {"trailing blanks", "a: 1   \nb:    2\n\n\n"},
      {"tabs and anchors", "base: &b\n  x: 1\nuse: *b\nt: !tag v\n"},
      {"two documents", "a: 1\n---\nb: 2\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    auto file = Load(c.text);
    // PreservedText is called without Generate, which would rebuild the lines in the writer's
    // form.
    EXPECT_EQ(file->PreservedText(), c.text) << c.name;
  }
}

TEST(PreservedTextTest, AFileReadFromDiskKeepsItsByteOrderMarkAndEncoding) {
  const auto folder = std::filesystem::temp_directory_path() / "zkv_preserved_bom";
  std::filesystem::create_directories(folder);
  // The UTF-16 literal is broken before "1" because "\0" directly followed by a digit would be
  // read as one octal escape. Its length of 12 covers the mark and five two-byte units.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"utf-8 mark", std::string("\xEF\xBB\xBF") + "a: 1\r\nb: 2\r\n"},
      {"utf-16 le", std::string("\xFF\xFE" "a\0:\0 \0" "1\0\n\0", 12)},
  };
  for (const auto& [name, bytes] : cases) {
    const auto path = folder / "f.yaml";
    std::ofstream(path, std::ios::binary) << bytes;
    TYAMLFile file;
    ASSERT_EQ(file.LoadFromFile(path.string()), 0) << name;
    // The bytes are compared in the file's own encoding, so text decoded from UTF-16 has to be
    // encoded again, mark included.
    EXPECT_EQ(file.PreservedText(), bytes) << name;
  }
  // An edit keeps the mark and the line ends.
  TYAMLFile file;
  // The literal is broken after the mark because 'a' is a hexadecimal digit and would otherwise
  // belong to the escape before it.
  std::ofstream(folder / "g.yaml", std::ios::binary) << "\xEF\xBB\xBF" "a: 1\r\nb: 2\r\n";
  ASSERT_EQ(file.LoadFromFile((folder / "g.yaml").string()), 0);
  file.EditNode("b", "3", std::nullopt);
  EXPECT_EQ(file.PreservedText(), "\xEF\xBB\xBF" "a: 1\r\nb: 3\r\n");
  std::filesystem::remove_all(folder);
}

struct EditCase {
  const char* name;
  std::string before;
  // The edit works on the loaded file through the model's own calls, so a case may make several
  // changes before the text is compared.
  std::function<void(TYAMLFile&)> edit;
  std::string after;
};

// The value goes to EditNode as given, so a case that needs quoting calls ScalarAsWritten itself.
// A failed ASSERT leaves this helper but not the test, which then goes on to compare the text.
void Set(TYAMLFile& f, const char* path, std::string value) { ASSERT_EQ(f.EditNode(path, value, std::nullopt), 0) << path; }

// With array set, the value is a delimited text: "p,q" becomes a list of two items.
void Add(TYAMLFile& f, const char* parent, const char* name, const char* value, bool array = false) {
  TCatYAMLNestedObject node;
  node.Name = name;
  node.Value = value;
  node.IsArray = array;
  ASSERT_EQ(f.AddNode(parent, node), 0) << parent;
}

TEST(PreservedTextTest, AnEditChangesOnlyTheLinesOfTheNodesItTouched) {
  // The sample mixes styles on purpose: steps of four blanks, double and single quotes, a trailing
  // comment, a flow list, and a dash list at its key's column. Each case repeats the whole text,
  // so a change to any line the edit did not touch fails it.
  const std::string demo =
      "# device\n"
      "net:\n"
      "    eth0:\n"
      "        ip: \"10.0.0.1\"   # main\n"
      "        mtu: 1500\n"
      "        vlans: [10, 20]\n"
      "    name: 'core'\n"
      "dns:\n"
      "- 1.1.1.1\n"
      "- 8.8.8.8\n"
      "last: x\n";
  // The new text follows what stands in the file. A changed value takes over the quotes, flow or
  // dash form of the old one, and an added node takes the indentation of its siblings or, where
  // there are none, the step used elsewhere in the file.
  const std::vector<EditCase> cases = {
      {"double quotes stay", demo, [](TYAMLFile& f) { Set(f, "net:eth0:ip", ScalarAsWritten("10.0.0.2")); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.2\"   # main\n        mtu: 1500\n        vlans: [10, 20]\n"
       "    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      // Our reader keeps single quotes in the value: 'edge' would read back as another value.
      {"single quotes give way", demo, [](TYAMLFile& f) { Set(f, "net:name", "edge"); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.1\"   # main\n        mtu: 1500\n        vlans: [10, 20]\n"
       "    name: edge\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      {"plain stays plain", demo, [](TYAMLFile& f) { Set(f, "net:eth0:mtu", ScalarAsWritten("9000")); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.1\"   # main\n        mtu: 9000\n        vlans: [10, 20]\n"
       "    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      {"plain quoted where it must be", demo, [](TYAMLFile& f) { Set(f, "last", ScalarAsWritten("a: b")); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.1\"   # main\n        mtu: 1500\n        vlans: [10, 20]\n"
       "    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: \"a: b\"\n"},
      {"flow list stays flow", demo, [](TYAMLFile& f) { Set(f, "net:eth0:vlans", ArrayRawValue("10,20,30")); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.1\"   # main\n        mtu: 1500\n        vlans: [10, 20, 30]\n"
       "    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      {"dash list stays dashes", demo, [](TYAMLFile& f) { Set(f, "dns", ArrayRawValue("9.9.9.9")); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.1\"   # main\n        mtu: 1500\n        vlans: [10, 20]\n"
       "    name: 'core'\ndns:\n- 9.9.9.9\nlast: x\n"},
      {"rename", demo, [](TYAMLFile& f) { ASSERT_EQ(f.EditNode("net:eth0", std::nullopt, "eth1"), 0); },
       "# device\nnet:\n    eth1:\n        ip: \"10.0.0.1\"   # main\n        mtu: 1500\n        vlans: [10, 20]\n"
       "    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      {"add in the siblings' indentation", demo, [](TYAMLFile& f) { Add(f, "net:eth0", "gw", "10.0.0.254"); },
       "# device\nnet:\n    eth0:\n        ip: \"10.0.0.1\"   # main\n        mtu: 1500\n        vlans: [10, 20]\n"
       "        gw: 10.0.0.254\n    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      {"delete removes its subtree", demo, [](TYAMLFile& f) { ASSERT_EQ(f.DeleteNode("net:eth0"), 0); },
       "# device\nnet:\n    name: 'core'\ndns:\n- 1.1.1.1\n- 8.8.8.8\nlast: x\n"},
      {"delete a list", "a:\n  l:\n  - 1\n  - 2\n  # kept\n  m: 3\n", [](TYAMLFile& f) { ASSERT_EQ(f.DeleteNode("a:l"), 0); },
       "a:\n  # kept\n  m: 3\n"},
      {"crlf edit and add keep crlf", "a:\r\n  b: 1\r\nc: 2\r\n",
       [](TYAMLFile& f) {
         Set(f, "a:b", "5");
         // The added line has to take CR LF from the file, as nothing in the value says which line
         // end to use.
         Add(f, "a", "n", "v");
       },
       "a:\r\n  b: 5\r\n  n: v\r\nc: 2\r\n"},
      {"no final line end stays so", "a:\n  b: 1",
       [](TYAMLFile& f) {
         Set(f, "a:b", "2");
         // The new node becomes the last line, so the line before it gains a line end and the new
         // one goes without, as the file did.
         Add(f, "a", "c", "3");
       },
       "a:\n  b: 2\n  c: 3"},
      {"add under a leaf-only key uses the file's step", "x:\n   y: 1\nz:\n", [](TYAMLFile& f) { Add(f, "z", "w", "2"); },
       "x:\n   y: 1\nz:\n   w: 2\n"},
      {"add a list", "a:\n  b: 1\n", [](TYAMLFile& f) { Add(f, "a", "l", "p,q", true); }, "a:\n  b: 1\n  l:\n  - p\n  - q\n"},
      {"delete a first member hands its dash on", "srv:\n  - name: a\n    port: 1\n  - name: b\n    port: 2\n",
       [](TYAMLFile& f) {
         // The member's name is taken from the tree and not spelled out, because the path must
         // hold the name the reader gave the node.
         const TCatYAMLNestedObject* srv = f.FindNode("srv");
         ASSERT_NE(srv, nullptr);
         // The dash stands on the line being deleted but belongs to the whole item. It moves to
         // "port: 1"; otherwise that member would fall out of the list.
         ASSERT_EQ(f.DeleteNode("srv:" + srv->Children[0]->Name.str()), 0);
       },
       "srv:\n  - port: 1\n  - name: b\n    port: 2\n"},
      {"edit a member on its dash line", "srv:\n  - name: a\n    port: 1\n",
       [](TYAMLFile& f) {
         const TCatYAMLNestedObject* srv = f.FindNode("srv");
         ASSERT_NE(srv, nullptr);
         // The line holds the dash as well as the member, so replacing the value must leave "-
         // name: " in place.
         ASSERT_EQ(f.EditNode("srv:" + srv->Children[0]->Name.str(), "z", std::nullopt), 0);
       },
       "srv:\n  - name: z\n    port: 1\n"},
  };
  for (const auto& c : cases) {
    auto file = Load(c.before);
    c.edit(*file);
    EXPECT_EQ(file->PreservedText(), c.after) << c.name;
  }
}

TEST(PreservedTextTest, ABlockValueIsWrittenBackAsABlockOfItsStyle) {
  // The new value carries the block header and CR LF lines without the file's indentation; the
  // save puts back the indentation and line ends of the file. With "|2" the line " y" keeps its
  // own blank after the two indicated ones and is written with three.
  const std::vector<EditCase> cases = {
      {"literal", "d: |\n    one\n    two\nz: 1\n",
       [](TYAMLFile& f) { Set(f, "d", "|\r\none\r\nthree\r\n"); }, "d: |\n    one\n    three\nz: 1\n"},
      {"folded strip with crlf", "d: >-\r\n  a\r\nz: 1\r\n",
       [](TYAMLFile& f) { Set(f, "d", ">-\r\nb\r\nc\r\n"); }, "d: >-\r\n  b\r\n  c\r\nz: 1\r\n"},
      {"indentation indicator", "d: |2\n   x\n", [](TYAMLFile& f) { Set(f, "d", "|2\r\n y\r\n"); }, "d: |2\n   y\n"},
      {"block with an empty line at the end", "d: |\n  a\n\nz: 1\n",
       [](TYAMLFile& f) { Set(f, "d", "|\r\nb\r\n\r\n"); }, "d: |\n  b\n\nz: 1\n"},
  };
  for (const auto& c : cases) {
    auto file = Load(c.before);
    // If the reader had not taken the value for a block, the case would test another path and its
    // result would mean little.
    ASSERT_TRUE(file->FindNode("d")->IsBlock) << c.name;
    c.edit(*file);
    const std::string text = file->PreservedText();
    EXPECT_EQ(text, c.after) << c.name;
    // The values come in with CR LF, so a file that had none before must not pick up a single CR
    // from them.
    if (c.before.find('\r') == std::string::npos) {
      EXPECT_EQ(text.find('\r'), std::string::npos) << c.name;
    }
  }
}

TEST(PreservedTextTest, AFileBuiltInTheToolIsWrittenByTheWriter) {
  TYAMLFile file;
  // Loading a text first gives the file a source that the next two lines must make it drop; "a: 1"
  // may not return in the saved text.
  file.LoadFromText("a: 1\n", "f.yaml");
  file.Lines() = TTextLines::Split(std::string_view("b: 2\n"));
  // Parsing lines that were set by hand leaves no source to preserve, so the save falls back on
  // the writer, with its document markers and CR LF.
  file.Parse();
  EXPECT_FALSE(file.HasSourceText());
  EXPECT_EQ(file.PreservedText(), "---\r\nb: 2\r\n...\r\n");
}

// Preserving depends on the resulting values and not on whether a node was ever changed: the
// quotes, the comment and the blanks before it come back as they were.
TEST(PreservedTextTest, AnEditUndoneGivesTheBytesBack) {
  const std::string text = "a:\n  b: \"x\"  # c\n  n: 1\n";
  auto file = Load(text);
  Set(*file, "a:b", ScalarAsWritten("y"));
  ASSERT_EQ(file->EditNode("a:n", std::nullopt, "m"), 0);
  Set(*file, "a:b", ScalarAsWritten("x"));
  // The node answers to its new name after the rename, so the way back has to start from "a:m".
  ASSERT_EQ(file->EditNode("a:m", std::nullopt, "n"), 0);
  EXPECT_EQ(file->PreservedText(), text);
}

}  // namespace
}  // namespace zkv
