/*
 * Keeps a counter line at the bottom of a terminal: each report clears it, prints the finished
 * line and draws it again with the new counts.
 */
#include "cli/progress_line.h"

#include <unistd.h>

namespace zkv::cli {

TProgressLine::TProgressLine(std::size_t total, bool shown, std::ostream& terminal)
    : total_(total), shown_(shown), terminal_(terminal) {
  Draw();
}

void TProgressLine::Report(std::ostream& out, const std::string& line, bool failed) {
  ++done_;
  if (failed) ++failed_;
  Clear();
  out << line << std::endl;
  Draw();
}

void TProgressLine::Clear() {
  // With drawing off, drawn_ stays false, so no escape codes are written.
  if (!drawn_) return;
  // Carriage return, then erase to the end of the line.
  terminal_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

void TProgressLine::Draw() {
  if (!shown_) return;
  // Erasing after the text removes leftovers of a longer line.
  terminal_ << '\r' << done_ << '/' << total_ << " done, " << failed_ << " failed\x1b[K" << std::flush;
  drawn_ = true;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace zkv::cli
