// Saving through a temporary file: what was on disk survives every failed
// write, and no temporary file is left behind.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../common/file_size_limit.h"
#include "../common/temp_folder.h"
#include "model/atomic_file_write.h"
#include "model/debug_log_file.h"
#include "model_test_util.h"

namespace zkv::test {
namespace {

namespace fs = std::filesystem;

// An empty optional means success here, so ASSERT_FALSE on the result asserts that the write
// worked. The same target is created, replaced by longer text and then replaced by nothing, so
// neither old content nor an empty string may be treated as a special case.
TEST(AtomicFileWrite, CreatesAndReplacesLeavingOnlyTheTarget) {
  TTempFolder folder;
  const fs::path target = folder.Path() / "net.yaml";
  ASSERT_FALSE(WriteFileAtomically(target, "first"));
  EXPECT_EQ(folder.Read("net.yaml"), "first");
  // The explicit length of 7 keeps the embedded NUL; built from the bare literal, the string would
  // stop after "se" and the test would no longer cover binary content.
  ASSERT_FALSE(WriteFileAtomically(target, std::string("se\0cond", 7)));
  EXPECT_EQ(folder.Read("net.yaml"), std::string("se\0cond", 7));
  ASSERT_FALSE(WriteFileAtomically(target, ""));
  EXPECT_EQ(folder.Read("net.yaml"), "");
  // The whole folder is listed, not just the target checked, so a leftover temporary file of
  // whatever name fails the comparison.
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"net.yaml"}));
}

TEST(AtomicFileWrite, FailuresNameTheSystemReasonAndKeepWhatWasThere) {
  TTempFolder folder;
  folder.Write("keep.yaml", "old text");
  fs::create_directory(folder.Path() / "taken");
  folder.Write("taken/inside.yaml", "inside");
  folder.Write("plain-file", "not a folder");
  struct Case {
    const char* target;  // inside the folder
    std::errc code;
    const char* reason;
  };
  // Each target fails for a different reason: "taken" is itself a folder with a file in it,
  // "missing" does not exist as a parent, and "plain-file" is a parent that is a regular file.
  const Case cases[] = {
      {"taken", std::errc::is_a_directory, "Is a directory"},
      {"missing/net.yaml", std::errc::no_such_file_or_directory, "No such file or directory"},
      {"plain-file/net.yaml", std::errc::not_a_directory, "Not a directory"},
  };
  for (const Case& c : cases) {
    const fs::path target = folder.Path() / c.target;
    std::error_code code;
    const auto error = WriteFileAtomically(target, "new text", &code);
    ASSERT_TRUE(error) << c.target;
    // The full text is compared, so the message must name the requested target and not a temporary
    // path.
    EXPECT_EQ(*error, "cannot write " + target.string() + ": " + c.reason) << c.target;
    EXPECT_EQ(code, std::make_error_code(c.code)) << c.target;
  }
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"keep.yaml", "plain-file", "taken"}));
  // The outer listing shows only the name "taken", so its content needs a check of its own.
  EXPECT_EQ(Listing(folder.Path() / "taken"), (std::vector<std::string>{"inside.yaml"}));
  EXPECT_EQ(folder.Read("plain-file"), "not a folder");
}

TEST(AtomicFileWrite, AWriteThatFailsHalfWayKeepsThePreviousFile) {
  TTempFolder folder;
  folder.Write("keep.yaml", "old text");
  std::optional<std::string> error;
  {
    // The limit lives only in this block, while the error is declared outside it to be examined
    // afterwards. The 4096 bytes go far past 16, whereas the old text has only 8.
    const TFileSizeLimit limit(16);
    error = WriteFileAtomically(folder.Path() / "keep.yaml", std::string(4096, 'x'));
  }
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("File too large"), std::string::npos) << *error;
  EXPECT_EQ(folder.Read("keep.yaml"), "old text");
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"keep.yaml"}));
}

TEST(AtomicFileWrite, SaveToFileKeepsTheOldFileWhenTheWriteFails) {
  TTempFolder folder;
  folder.Write("net.yaml", "old: text\n");
  auto file = Load("net:\n  mtu: 1500\n  comment: a text long enough to pass the limit\n");
  {
    const TFileSizeLimit limit(16);
    // Unlike WriteFileAtomically, which returns its error, SaveToFile reports a failed write by
    // throwing.
    EXPECT_THROW(file->SaveToFile((folder.Path() / "net.yaml").string(), true), std::system_error);
  }
  EXPECT_EQ(folder.Read("net.yaml"), "old: text\n");
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"net.yaml"}));
  // A try block is used instead of EXPECT_THROW because both the code and the message of the
  // exception are checked.
  try {
    file->SaveToFile((folder.Path() / "missing" / "net.yaml").string(), true);
    ADD_FAILURE() << "a missing folder must throw";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_NE(std::string(e.what()).find("missing/net.yaml"), std::string::npos) << e.what();
  }
}

// std::tm counts years from 1900 and months from 0, so 2025 and 3 are stored as 125 and 2. The
// weekday, day of the year and daylight saving fields stay zero.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(DebugLogFile, NamedByDayMonthYearAndTwentyFourHourTime) {
  EXPECT_EQ(DebugLogFileName(LocalTime(2025, 3, 9, 14, 5, 7)), "09_03_2025_14_05_07-log.log");
  EXPECT_EQ(DebugLogFileName(LocalTime(1999, 12, 31, 23, 59, 59)), "31_12_1999_23_59_59-log.log");
  EXPECT_EQ(DebugLogFileName(LocalTime(2030, 1, 1, 0, 0, 0)), "01_01_2030_00_00_00-log.log");
}

TEST(DebugLogFile, SavesLinesWithCrLfAndTheSameSecondReplaces) {
  TTempFolder folder;
  const std::tm when = LocalTime(2025, 3, 9, 14, 5, 7);
  ASSERT_FALSE(SaveDebugLog(folder.Path(), {"first line", "", "Ж third"}, when));
  // Every line gets its own CR LF, the last one too, and the empty second line becomes a bare CR
  // LF.
  EXPECT_EQ(folder.Read("09_03_2025_14_05_07-log.log"), "first line\r\n\r\nЖ third\r\n");
  // The name depends on the time down to the second, so the same time gives the same file, which
  // is replaced rather than appended to.
  ASSERT_FALSE(SaveDebugLog(folder.Path(), {"again"}, when));
  EXPECT_EQ(folder.Read("09_03_2025_14_05_07-log.log"), "again\r\n");
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"09_03_2025_14_05_07-log.log"}));

  const auto error = SaveDebugLog(folder.Path() / "missing", {"line"}, when);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("No such file or directory"), std::string::npos) << *error;
}

}  // namespace
}  // namespace zkv::test
