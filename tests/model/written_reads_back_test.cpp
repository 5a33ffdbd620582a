// What a save writes reads back as what the model held: every edit, in every
// place a value or a name can stand, by both writers, and in the file's own
// encoding. A value or name that cannot be written so is refused by the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "model/delimited_text.h"
#include "model/file_record.h"
#include "model/scalar_writing.h"
#include "model/yaml_writer.h"
#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;

enum class Writer { Preserving, Generating };

std::string Saved(TYAMLFile& file, Writer writer) {
  if (writer == Writer::Preserving) return file.PreservedText();
  file.Generate();
  return file.Lines().TerminatedByCrLf();
}

// What the node shows the user: an array as its items, anything else as its value.
std::string Shown(const TCatYAMLNestedObject& node) {
  return node.IsArray ? ArrayItemsText(node.RawValue.view()) : node.Value.str();
}

struct Case {
  const char* name;
  std::string before;
  std::function<std::int32_t(TYAMLFile&)> edit;
  const char* path;      // the node to read back
  std::string expected;  // what it shows, in the model and read back
};

std::int32_t Set(TYAMLFile& f, const char* path, const std::string& raw) { return f.EditNode(path, raw, std::nullopt); }

TEST(WrittenReadsBack, AnEditReadsBackAsTheModelHoldsIt) {
  const std::vector<Case> cases = {
      {"flow items holding a comma", "dns: [1.1.1.1, 8.8.8.8]\nx: 1\n",
       [](TYAMLFile& f) { return Set(f, "dns", ArrayRawValue("\"a,b\" c")); }, "dns", "\"a,b\",c"},
      {"flow items holding brackets", "dns: [1.1.1.1, 8.8.8.8]\nx: 1\n",
       [](TYAMLFile& f) { return Set(f, "dns", ArrayRawValue("x] {y")); }, "dns", "x],{y"},
      {"single-quoted value set", "name: 'abc'\nx: 1\n", [](TYAMLFile& f) { return Set(f, "name", ScalarAsWritten("xyz")); },
       "name", "xyz"},
      {"comment after a block", "a: |\n  text\n # comment\nb: 1\n",
       [](TYAMLFile& f) { return Set(f, "a", "|\r\nnew\r\n"); }, "a", "new\r\n"},
      {"comment after a block, b unchanged", "a: |\n  text\n # comment\nb: 1\n",
       [](TYAMLFile& f) { return Set(f, "a", "|\r\nnew\r\n"); }, "b", "1"},
      {"value set by a script as typed", "k: v\n", [](TYAMLFile& f) { return Set(f, "k", "a # b"); }, "k", "a # b"},
      {"raw control character kept", "k: v\n", [](TYAMLFile& f) { return Set(f, "k", ScalarAsWritten("\x01x")); }, "k",
       "\x01x"},
  };
  for (Writer writer : {Writer::Preserving, Writer::Generating}) {
    for (const Case& c : cases) {
      const char* w = writer == Writer::Preserving ? " (preserving)" : " (generating)";
      auto file = Load(c.before);
      ASSERT_EQ(c.edit(*file), 0) << c.name << w;
      const TCatYAMLNestedObject* held = file->FindNode(c.path);
      ASSERT_NE(held, nullptr) << c.name << w;
      EXPECT_EQ(Shown(*held), c.expected) << c.name << w;
      const std::string text = Saved(*file, writer);
      auto again = Load(text);
      const TCatYAMLNestedObject* read = again->FindNode(c.path);
      ASSERT_NE(read, nullptr) << c.name << w << "\n" << text;
      EXPECT_EQ(Shown(*read), c.expected) << c.name << w << "\n" << text;
    }
  }
}

TEST(WrittenReadsBack, ACommentAfterABlockEndsIt) {
  const std::string text = "a: |\n  text\n # comment\nb: 1\n";
  auto file = Load(text);
  EXPECT_EQ(file->GetValue("a"), "text\r\n");
  EXPECT_EQ(file->PreservedText(), text);
  ASSERT_EQ(file->EditNode("a", std::string("|\r\nnew\r\n"), std::nullopt), 0);
  EXPECT_EQ(file->PreservedText(), "a: |\n  new\n # comment\nb: 1\n");
}

// A block's text as YAML has it: up to a comment left of it, without the empty
// lines after it unless its header keeps them, with lines of blanks beyond its
// indentation.
TEST(WrittenReadsBack, ABlockHoldsTheTextYamlGivesIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"a: |\n  text\n # comment\nb: 1\n", "text\r\n"},
      {"a: >-\n  one\n\nb: 1\n", "one\r\n"},
      {"a: |+\n  one\n\nb: 1\n", "one\r\n\r\n"},
      {"a: |\n  x\n   \n", "x\r\n \r\n"},
      {"a: |\n  x\n\n  y\n\n", "x\r\n\r\ny\r\n"},
  };
  for (const auto& [text, value] : cases) {
    auto file = Load(text);
    EXPECT_EQ(file->GetValue("a"), value) << text;
    EXPECT_EQ(file->PreservedText(), text);
  }
}

TEST(WrittenReadsBack, AFoldedBlockKeepsTheBlankLineAfterIt) {
  auto file = Load("a: >-\n  one\n\nb: 1\n");
  const TCatYAMLNestedObject* a = file->FindNode("a");
  ASSERT_NE(a, nullptr);
  const std::string header = ">-";
  ASSERT_EQ(file->EditNode("a", header + "\r\ntwo\r\n", std::nullopt), 0);
  EXPECT_EQ(file->PreservedText(), "a: >-\n  two\n\nb: 1\n");
}

// A name is written as it stands: one that would not read back as itself
// (and keep its subtree) is refused, by the check and by EditNode alike.
TEST(WrittenReadsBack, ANameThatWouldNotReadBackIsRefused) {
  const std::string text = "vlans:\n  vlan20:\n    id: 20\n";
  const char* const refused[] = {"[lab", "a #b", "\"q", "&x", "x: y", " lead", "tail ", "", "-", "{a", "#c", "a\nb"};
  for (const char* name : refused) {
    EXPECT_FALSE(NameError(name).empty()) << name;
    auto file = Load(text);
    EXPECT_NE(file->EditNode("vlans:vlan20", std::nullopt, std::string(name)), 0) << name;
    EXPECT_NE(file->FindNode("vlans:vlan20:id"), nullptr) << name;
    TCatYAMLNestedObject added;
    added.Name = name;
    EXPECT_NE(file->AddNode("vlans", added), 0) << name;
  }
  const char* const accepted[] = {"vlan30", "lab-1", "a#b", "x.y", "мир", "a b"};
  for (const char* name : accepted) {
    EXPECT_EQ(NameError(name), "") << name;
    for (Writer writer : {Writer::Preserving, Writer::Generating}) {
      auto file = Load(text);
      ASSERT_EQ(file->EditNode("vlans:vlan20", std::nullopt, std::string(name)), 0) << name;
      auto again = Load(Saved(*file, writer));
      EXPECT_EQ(again->GetValue(std::string("vlans:") + name + ":id"), "20") << name;
    }
  }
}

TEST(WrittenReadsBack, AValueThatCannotBeWrittenIsRefused) {
  EXPECT_FALSE(ValueError("say \"hi\"", TScalarPlace::BlockValue).empty());
  EXPECT_FALSE(ValueError("a\nb", TScalarPlace::BlockValue).empty());
  EXPECT_EQ(ValueError("Rack #2", TScalarPlace::BlockValue), "");
  EXPECT_EQ(ValueError("a,b", TScalarPlace::FlowItem), "");
  auto file = Load("k: v\n");
  EXPECT_NE(file->EditNode("k", std::string("a\nb"), std::nullopt), 0);
  EXPECT_EQ(file->GetValue("k"), "v");
}

// Every load turns bytes into text the same way: a byte-order mark is no
// part of the first key, and UTF-16 reads as its text.
TEST(WrittenReadsBack, EveryLoadDecodesAMark) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"utf-8 mark", std::string("\xEF\xBB\xBF") + "a: 1\r\n"},
      {"utf-16 le", std::string("\xFF\xFE" "a\0:\0 \0" "1\0\r\0\n\0", 14)},
      {"utf-16 be", std::string("\xFE\xFF" "\0a\0:\0 \0" "1\0\r\0\n", 14)},
  };
  for (const auto& [name, bytes] : cases) {
    TYAMLFile fromText;
    fromText.LoadFromText(bytes, "f.yaml");
    EXPECT_EQ(fromText.GetValue("a"), "1") << name;
    EXPECT_EQ(fromText.Roots().size(), 1u) << name;

    std::string record;
    AppendFileRecordHeader(record, "f.yaml", "", bytes.size());
    record += bytes;
    std::istringstream in(record);
    FileRecordHeader header;
    ASSERT_TRUE(ReadFileRecordHeader(in, header)) << name;
    TYAMLFile fromStream;
    fromStream.LoadFromStream(in, header);
    EXPECT_EQ(fromStream.GetValue("a"), "1") << name;
    EXPECT_EQ(fromStream.Roots().size(), 1u) << name;
    // Unchanged, the same bytes; edited, the same encoding and mark.
    EXPECT_EQ(fromStream.PreservedText(), bytes) << name;
  }
}

TEST(WrittenReadsBack, AnEditedFileIsSavedInItsEncoding) {
  const std::string utf16(std::string("\xFF\xFE" "a\0:\0 \0" "1\0\r\0\n\0", 14));
  TYAMLFile file;
  file.LoadFromText(utf16, "f.yaml");
  ASSERT_EQ(file.EditNode("a", std::string("2"), std::nullopt), 0);
  EXPECT_EQ(file.PreservedText(), std::string("\xFF\xFE" "a\0:\0 \0" "2\0\r\0\n\0", 14));
  const std::string utf8 = std::string("\xEF\xBB\xBF") + "a: 1\r\n";
  TYAMLFile marked;
  marked.LoadFromText(utf8, "f.yaml");
  ASSERT_EQ(marked.EditNode("a", std::string("2"), std::nullopt), 0);
  EXPECT_EQ(marked.PreservedText(), std::string("\xEF\xBB\xBF") + "a: 2\r\n");
}

}  // namespace
}  // namespace zkv
