// The INI reader of the options and language files: values exactly as
// written, and every malformed input read as "no such key".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/ini_file.h"

namespace zkv::app {
namespace {

using namespace std::string_literals;

// One lookup in one INI text.
struct TReadCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  // Kept apart from an empty string: "k=" has the value "", while a missing key has none.
  std::optional<std::string> expected;  // nullopt: the key is absent
};

TEST(IniFileTest, ReadsValuesExactlyAsWritten) {
  // The garbage case carries the s suffix because its text starts with a zero byte. As a plain
  // literal it would end there and only repeat the empty text case.
  const TReadCase cases[] = {
      {"trailing space kept", "[Controls]\nNtWrkMnItmStr=Сеть \n", "Controls", "NtWrkMnItmStr", "Сеть "},
      {"leading spaces kept", "[S]\nk=  x", "S", "k", "  x"},
      {"blanks around key ignored", "[S]\n  k \t=v", "S", "k", "v"},
      {"empty value is a value", "[S]\nk=", "S", "k", ""},
      {"equals sign inside value", "[S]\nk=a=b", "S", "k", "a=b"},
      {"semicolon inside value", "[S]\nk=a ; b", "S", "k", "a ; b"},
      {"CR LF line ends", "[S]\r\nk=v \r\nj=w\r\n", "S", "k", "v "},
      {"lone CR line ends", "[S]\rk=v\rj=w", "S", "j", "w"},
      {"byte-order mark before first section", "\xEF\xBB\xBF[S]\nk=v", "S", "k", "v"},
      {"blanks around section name", "  [ S ]  \nk=v", "S", "k", "v"},
      {"first of duplicate keys wins", "[S]\nk=1\nk=2", "S", "k", "1"},
      {"repeated section is one section", "[A]\nx=1\n[B]\ny=2\n[A]\nz=3\nx=4", "A", "z", "3"},
      {"repeated section keeps first value", "[A]\nx=1\n[B]\ny=2\n[A]\nx=4", "A", "x", "1"},
      {"semicolon comment", "[S]\n;k=x", "S", "k", std::nullopt},
      {"hash comment after blanks", "[S]\n  # k=x", "S", "k", std::nullopt},
      {"key case matters", "[S]\nK=v", "S", "k", std::nullopt},
      {"section case matters", "[s]\nk=v", "S", "k", std::nullopt},
      {"key of another section", "[A]\nk=v\n[B]", "B", "k", std::nullopt},
      {"key before any section", "k=v\n[S]", "S", "k", std::nullopt},
      {"line without equals sign", "[S]\nk v", "S", "k v", std::nullopt},
      {"empty key", "[S]\n=v", "S", "", std::nullopt},
      {"unclosed section keeps the previous one", "[S]\n[T\nk=v", "S", "k", "v"},
      {"binary garbage", "\0\xff\x01[\x02]\n\xfe=\n[[["s, "S", "k", std::nullopt},
      {"empty text", "", "S", "k", std::nullopt},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TIniFile file = TIniFile::FromText(c.text);
    EXPECT_EQ(file.HasKey(c.section, c.key), c.expected.has_value());
    // The fallback is a text no case contains, so a missing key cannot be mistaken for an empty
    // value. For "k=" the result must be "" and not the fallback.
    EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.expected.value_or("<default>"));
  }
}

// The value is read as a whole number with blanks around it ignored, and anything but 0 is true.
// So " 1 " and 2 give true, while 1x, yes and an empty value give the caller's default.
TEST(IniFileTest, ReadsBooleansAsNumbers) {
  struct TBoolCase {
    const char* text;
    std::optional<bool> expected;  // nullopt: the default
  };
  const TBoolCase cases[] = {
      {"[Interface]\nDebugIsOn=1", true}, {"[Interface]\nDebugIsOn=0", false},
      {"[Interface]\nDebugIsOn= 1 \r\n", true}, {"[Interface]\nDebugIsOn=2", true},
      {"[Interface]\nDebugIsOn=yes", std::nullopt}, {"[Interface]\nDebugIsOn=1x", std::nullopt},
      {"[Interface]\nDebugIsOn=", std::nullopt}, {"[Interface]\n", std::nullopt},
  };
  for (const TBoolCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TIniFile file = TIniFile::FromText(c.text);
    // Both defaults are tried, since with one alone an ignored value could agree with the expected
    // result by chance. DebugIsOn=0 must give false even when the default is true.
    for (const bool defaultValue : {false, true})
      EXPECT_EQ(file.ReadBool("Interface", "DebugIsOn", defaultValue), c.expected.value_or(defaultValue));
  }
}

TEST(IniFileTest, FileThatCannotBeReadIsEmpty) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "ini_file_test";
  // Clears what an earlier, broken-off run may have left in the shared temporary folder.
  std::filesystem::remove_all(folder);
  // Creates a folder under the name of an options file: the path exists but cannot be read as a
  // file. The missing.lng check covers a path that does not exist.
  std::filesystem::create_directories(folder / "options.conf");
  EXPECT_FALSE(TIniFile::FromFile(folder / "missing.lng").HasKey("Controls", "fndlbl"));
  EXPECT_FALSE(TIniFile::FromFile(folder / "options.conf").HasKey("Interface", "DebugIsOn"));

  const auto path = folder / "English.lng";
  // The temporary stream is closed at the end of this statement, so the text is on disk before it
  // is read. Binary mode writes the CR LF pairs unchanged on every platform.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[Controls]\r\nNtWrkMnItmStr=Network \r\n";
  // Reading from disk follows the same rules as FromText: the byte-order mark does not hide the
  // section, the CR is not part of the value and the trailing blank is.
  EXPECT_EQ(TIniFile::FromFile(path).ReadString("Controls", "NtWrkMnItmStr", ""), "Network ");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zkv::app
