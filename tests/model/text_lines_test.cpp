// Splitting file bytes into lines at every kind of line end, and writing them
// back terminated by CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/text_lines.h"

namespace zkv {
namespace {

std::vector<std::string> LinesOf(const TTextLines& lines) {
  std::vector<std::string> out;
  for (std::string_view line : lines) out.emplace_back(line);
  return out;
}

TEST(TextLines, SplitsAtLfCrLfAndLoneCr) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},        // LF then CR: two line ends
      {"\r\r\n\n", {"", "", ""}},         // CR, CR LF, LF
      {"x\r\n\r\ny\r\n", {"x", "", "y"}},
      {"\n", {""}},
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesOf(TTextLines::Split(std::string_view(c.text))), c.lines) << testing::PrintToString(c.text);
  }
}

TEST(TextLines, TerminatedByCrLfAppendsToWhatIsThere) {
  const TTextLines lines = TTextLines::Split(std::string_view("one\ntwo\r\n\rfour"));
  EXPECT_EQ(lines.TerminatedByCrLf(), "one\r\ntwo\r\n\r\nfour\r\n");
  EXPECT_EQ(lines.TerminatedByCrLfSize(), lines.TerminatedByCrLf().size());
  std::string out = "head";
  lines.AppendTerminatedByCrLf(out);
  EXPECT_EQ(out, "headone\r\ntwo\r\n\r\nfour\r\n");
  EXPECT_EQ(TTextLines().TerminatedByCrLf(), "");
}

}  // namespace
}  // namespace zkv
