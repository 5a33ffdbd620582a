// UnifiedDiff against diff(1) itself: the hunks must be exactly what
// `diff -u` prints for the same two files.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "../common/temp_folder.h"
#include "compare/text_diff.h"

namespace zkv::compare {
namespace {

std::string Lines(int from, int to, std::string_view prefix = "line ") {
  std::string s;
  for (int i = from; i <= to; ++i) s += std::string(prefix) + std::to_string(i) + "\n";
  return s;
}

// The hunks `diff -u` prints for the two texts, without its two header lines.
std::string DiffHunks(const std::string& oldText, const std::string& newText, int context) {
  // The folder is declared before the pipe and so destroyed after it: pclose has waited for diff
  // to finish reading both files by the time the folder object goes.
  test::TTempFolder folder;
  const std::string oldPath = folder.Write("old", oldText);
  const std::string newPath = folder.Write("new", newText);
  // The paths stand between single quotes, so a quote inside the folder's path would break the
  // command. A context of 0 is valid and makes diff print no unchanged lines.
  const std::string command = "/usr/bin/diff -U" + std::to_string(context) + " '" + oldPath + "' '" + newPath + "'";
  // The exit status that pclose returns is dropped, as diff exits with 1 when the texts differ. If
  // diff could not run, the output stays empty and the caller's comparison fails.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while (pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  std::size_t skip = 0;
  // Moves past one newline per header line. If no newline is found, npos + 1 wraps to 0 and the
  // whole output is kept for the failure message.
  for (int header = 0; header < 2 && !out.empty(); ++header) skip = out.find('\n', skip) + 1;
  return out.substr(skip);
}

// Counts "@@ " at the start of a line other than the first, which is enough as two header lines
// come before the hunks. Lines of the texts carry a blank, - or + in front and so cannot be
// counted.
int CountHunks(const std::string& unified) {
  int hunks = 0;
  for (std::size_t at = 0; (at = unified.find("\n@@ ", at)) != std::string::npos; ++at) ++hunks;
  return hunks;
}

struct DiffCase {
  const char* name;
  std::string oldText;
  std::string newText;
  int hunks;
  int context = 3;
};

TEST(UnifiedDiff, PrintsHunksAsDiffDoes) {
  const std::string twenty = Lines(1, 20);
  const DiffCase cases[] = {
      {"one line changed", twenty, Lines(1, 9) + "line ten\n" + Lines(11, 20), 1},
      {"first line changed", twenty, "line one\n" + Lines(2, 20), 1},
      {"last line removed", twenty, Lines(1, 19), 1},
      {"lines added at the start", twenty, Lines(1, 2, "new ") + twenty, 1},
      {"six unchanged lines between: one hunk", twenty,
       Lines(1, 4) + "x5\n" + Lines(6, 11) + "x12\n" + Lines(13, 20), 1},
      {"seven unchanged lines between: two hunks", twenty,
       Lines(1, 4) + "x5\n" + Lines(6, 12) + "x13\n" + Lines(14, 20), 2},
      {"a block replaced by a longer one", twenty, Lines(1, 7) + Lines(1, 5, "other ") + Lines(12, 20), 1},
      {"everything new", "", "a\nb\n", 1},
      {"everything removed", "a\nb\n", "", 1},
      {"newline added at the end", "a\nb\nc", "a\nb\nc\n", 1},
      {"newline removed at the end", "a\nb\nc\n", "a\nb\nc", 1},
      {"last line changed, neither ends with a newline", Lines(1, 5) + "end", Lines(1, 5) + "END", 1},
      {"CR LF against LF on one line", "a\r\nb\r\nc\r\n", "a\r\nb\nc\r\n", 1},
      {"no context: a line inserted", twenty, Lines(1, 5) + "new\n" + Lines(6, 20), 1, 0},
      {"no context: lines replaced at the start", twenty, "x\ny\n" + Lines(4, 20), 1, 0},
      {"no context: two changes two lines apart", twenty, Lines(1, 4) + "x5\n" + Lines(6, 7) + "x8\n" + Lines(9, 20),
       2, 0},
      {"one line of context", twenty, Lines(1, 4) + "x5\n" + Lines(6, 7) + "x8\n" + Lines(9, 20), 1, 1},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TTextDiff diff = UnifiedDiff("net.yaml", "net.yaml", c.oldText, c.newText, c.context);
    ASSERT_TRUE(diff.unified.starts_with("--- a/net.yaml\n+++ b/net.yaml\n")) << diff.unified;
    // Compares from the first "@@" on. Without a hunk, npos + 1 is 0, so the whole text is
    // compared and shown.
    EXPECT_EQ(diff.unified.substr(diff.unified.find("\n@@") + 1), DiffHunks(c.oldText, c.newText, c.context));
    EXPECT_EQ(diff.hunks, c.hunks);
    EXPECT_EQ(CountHunks(diff.unified), c.hunks);
  }
}

TEST(UnifiedDiff, EqualTextsGiveNothing) {
  const TTextDiff diff = UnifiedDiff("a", "a", "x\r\ny\r\n", "x\r\ny\r\n");
  EXPECT_EQ(diff.unified, "");
  EXPECT_EQ(diff.hunks, 0);
}

TEST(UnifiedDiff, ContextIsAParameter) {
  const TTextDiff diff = UnifiedDiff("f", "f", Lines(1, 9), Lines(1, 4) + "five\n" + Lines(6, 9), 1);
  EXPECT_EQ(diff.unified, "--- a/f\n+++ b/f\n@@ -4,3 +4,3 @@\n line 4\n-line 5\n+five\n line 6\n");
}

TEST(UnifiedDiff, TextsWithNothingInCommonAreOneReplacementNotMinutesOfWork) {
  const std::string a = Lines(1, 60000, "a");
  const std::string b = Lines(1, 60000, "b");
  // With no common line the edit script has 120000 steps, the worst case for a search whose cost
  // grows with the differences. Time is not measured here: slowness would show as a test that
  // hangs.
  const TTextDiff diff = UnifiedDiff("f", "f", a, b);
  EXPECT_EQ(diff.hunks, 1);
  EXPECT_TRUE(diff.unified.starts_with("--- a/f\n+++ b/f\n@@ -1,60000 +1,60000 @@\n-a1\n-a2\n"));
  EXPECT_TRUE(diff.unified.ends_with("\n+b59999\n+b60000\n"));
}

TEST(UnifiedDiff, ANameCannotForgeHeaderLines) {
  // Line breaks in a name come out as "?", so the header keeps its two lines whatever the names
  // hold.
  const TTextDiff diff = UnifiedDiff("x\n+++ b/evil", "y\r", "a\n", "b\n");
  EXPECT_EQ(diff.unified.substr(0, diff.unified.find("@@")), "--- a/x?+++ b/evil\n+++ b/y?\n");
}

}  // namespace
}  // namespace zkv::compare
