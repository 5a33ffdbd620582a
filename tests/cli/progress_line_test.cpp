// The bulk commands' progress line: drawn in place only where it was asked
// for, cleared before a report line so the two never share a line.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zkv::cli {
namespace {

TEST(ProgressLineTest, OffATerminalNothingIsDrawnAndReportLinesStayPlain) {
  std::ostringstream terminal;
  std::ostringstream out;
  {
    TProgressLine progress(2, false, terminal);
    progress.Report(out, "a\tsaved", false);
    progress.Report(out, "b\tfailed", true);
    EXPECT_EQ(progress.Done(), 2u);
    EXPECT_EQ(progress.Failed(), 1u);
  }
  EXPECT_EQ(terminal.str(), "");
  EXPECT_EQ(out.str(), "a\tsaved\nb\tfailed\n");
}

TEST(ProgressLineTest, OnATerminalTheLineIsRedrawnInPlaceAndClearedAtTheEnd) {
  std::ostringstream stream;  // standard output and error on one terminal
  {
    TProgressLine progress(3, true, stream);
    progress.Report(stream, "a\tfailed", true);
  }
  EXPECT_EQ(stream.str(),
            "\r0/3 done, 0 failed\x1b[K"
            "\r\x1b[K"
            "a\tfailed\n"
            "\r1/3 done, 1 failed\x1b[K"
            "\r\x1b[K");
}

}  // namespace
}  // namespace zkv::cli
