// Device-sent text on the terminal: every control character escaped, so a
// field stays one field of one line and nothing acts on the terminal.
#include <gtest/gtest.h>

#include "cli/terminal_text.h"

namespace zkv::cli {
namespace {

TEST(TerminalText, ControlCharactersAreEscaped) {
  struct Case {
    std::string text;
    std::string oneLine;
    std::string keepingLines;
  };
  const Case cases[] = {
      {"ZKV-LM-D", "ZKV-LM-D", "ZKV-LM-D"},
      {"a\nb\tc", "a\\nb\\tc", "a\nb\tc"},
      {"\r", "\\r", "\\r"},
      {"\x1b[2J\x07", "\\x1b[2J\\x07", "\\x1b[2J\\x07"},
      {std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
      {"\x7f", "\\x7f", "\\x7f"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m", "\\xc2\\x9b31m"},  // CSI as U+009B
      {"\xd0\x97\xd0\x9a\xd0\x92 \xc2\xa0", "\xd0\x97\xd0\x9a\xd0\x92 \xc2\xa0", "\xd0\x97\xd0\x9a\xd0\x92 \xc2\xa0"},
      {"\xc2", "\xc2", "\xc2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControls(c.text), c.oneLine) << c.oneLine;
    EXPECT_EQ(EscapeControlsKeepingLines(c.text), c.keepingLines) << c.oneLine;
  }
}

TEST(TerminalText, LineEndsOfAFileStay) {
  EXPECT_EQ(EscapeControlsKeepingLineEnds("a: 1\r\nb:\t\x1b[2J\r\nc\rd\n"), "a: 1\r\nb:\t\\x1b[2J\r\nc\\rd\n");
}

// A JSON writer escapes C0 but leaves DEL and C1 as they are.
TEST(TerminalText, JsonKeepsItsMeaningWithoutRawControls) {
  struct Case {
    std::string json;
    std::string escaped;
  };
  const Case cases[] = {
      {R"(["a\u001b[2J"])", R"(["a\u001b[2J"])"},
      {"[\"\x7f\"]", R"(["\u007f"])"},
      {"[\"\xc2\x9b" "31m\"]", R"(["\u009b31m"])"},
      {"[\"\xc2\xa0\xd0\x97\"]", "[\"\xc2\xa0\xd0\x97\"]"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeJsonControls(c.json), c.escaped) << c.escaped;
}

}  // namespace
}  // namespace zkv::cli
