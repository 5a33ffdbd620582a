// Loading from disk: result codes, names, byte-order marks and line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model_test_util.h"

namespace zkv {
namespace {

namespace fs = std::filesystem;

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own folder, so tests running side by
    // side do not touch each other's files.
    dir_ = fs::temp_directory_path() / ("zkv_loading_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps CR LF and byte-order marks as given.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

// The two loaders number their failures differently. A missing file is -1 without rules and -3
// with them, an empty file is -2 and -1, and -2 from the loader with rules means that the rules
// are null.
TEST_F(LoadingTest, ResultCodes) {
  const std::string good = Write("net.yaml", "a:\r\n  b: 1\r\n");
  const std::string empty = Write("empty.yaml", "");
  const std::string missing = (dir_ / "missing.yaml").string();
  TYAMLFile rules;

  TYAMLFile f1;
  EXPECT_EQ(f1.LoadFromFile(good), 0);
  EXPECT_EQ(f1.FileName(), "net.yaml");
  // The directory keeps its trailing slash, so directory and file name can be joined as they are.
  EXPECT_EQ(f1.Directory(), dir_.string() + "/");
  TYAMLFile f2;
  EXPECT_EQ(f2.LoadFromFile(missing), -1);
  TYAMLFile f3;
  EXPECT_EQ(f3.LoadFromFile(empty), -2);
  TYAMLFile f4;
  EXPECT_EQ(f4.LoadFromFile(dir_.string()), -1);  // a folder is no file to read

  TYAMLFile r1;
  EXPECT_EQ(r1.LoadFromFileWithRules(good, &rules), 0);
  EXPECT_EQ(r1.Rules(), &rules);
  TYAMLFile r2;
  EXPECT_EQ(r2.LoadFromFileWithRules(missing, &rules), -3);
  TYAMLFile r3;
  EXPECT_EQ(r3.LoadFromFileWithRules(good, nullptr), -2);
  TYAMLFile r4;
  EXPECT_EQ(r4.LoadFromFileWithRules(empty, &rules), -1);
}

TEST_F(LoadingTest, ByteOrderMarksAreHonouredAndDropped) {
  const std::string utf8Bom = "\xEF\xBB\xBF" "k: \xD0\x96\n";
  // "k: Ж" + CR LF in UTF-16 LE and BE, with a character outside the BMP (U+1F600).
  const std::string le = std::string("\xFF\xFE", 2) + std::string("k\0:\0 \0\x16\x04=\0\x3D\xD8\x00\xDE\r\0\n\0", 18);
  // The explicit length of 18 is needed because the text is full of zero bytes, at the first of
  // which a plain literal would end. It is nine UTF-16 units; the character outside the BMP takes
  // two, D83D and DE00.
  const std::string be = std::string("\xFE\xFF", 2) + std::string("\0k\0:\0 \x04\x16\0=\xD8\x3D\xDE\x00\0\r\0\n", 18);
  struct Case {
    const char* name;
    std::string bytes;
    const char* value;
  };
  for (const Case& c : {Case{"utf8.yaml", utf8Bom, "\xD0\x96"}, Case{"le.yaml", le, "\xD0\x96=\xF0\x9F\x98\x80"},
                        Case{"be.yaml", be, "\xD0\x96=\xF0\x9F\x98\x80"}}) {
    TYAMLFile f;
    ASSERT_EQ(f.LoadFromFile(Write(c.name, c.bytes)), 0) << c.name;
    EXPECT_EQ(f.GetValue("k"), c.value) << c.name;
    // A mark that was not dropped would show up here as part of the first key.
    EXPECT_EQ(f.Roots()[0]->Name, "k") << c.name;
  }
}

TEST_F(LoadingTest, LineEndsOfEveryKind) {
  TYAMLFile f;
  ASSERT_EQ(f.LoadFromFile(Write("mixed.yaml", "a:\r  b: 1\r\n  c: 2\n  d: 3")), 0);
  // CR, CR LF and LF each end one line and the last line has no end at all. Counting CR LF twice
  // would give five.
  EXPECT_EQ(f.Lines().size(), 4u);
  EXPECT_EQ(f.GetValue("a:d"), "3");
}

TEST_F(LoadingTest, SaveToFileRefusesToOverwriteUnlessAsked) {
  const std::string target = Write("out.yaml", "old");
  auto file = test::Load("a:\n  b: 1\n");
  // The refusal must leave the old content alone, so the file is read back before the second,
  // permitted save.
  EXPECT_EQ(file->SaveToFile(target, false), -4);
  std::ifstream in(target, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old");
  EXPECT_EQ(file->SaveToFile(target, true), 0);
  std::ifstream again(target, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "---\r\na: \r\n  b: 1\r\n...\r\n");  // CR LF, no byte-order mark
}

TEST(LoadFromText, NameIsAlsoTheDirectoryAndRulesStay) {
  TYAMLFile rules;
  TYAMLFile f;
  f.SetRules(&rules);
  // The rules are set before the load and must outlast it, since loading replaces the file's
  // content and names.
  ASSERT_EQ(f.LoadFromText("a: 1", "configurator.yaml"), 0);
  EXPECT_EQ(f.FileName(), "configurator.yaml");
  EXPECT_EQ(f.Directory(), "configurator.yaml");
  EXPECT_EQ(f.Rules(), &rules);
}

}  // namespace
}  // namespace zkv
