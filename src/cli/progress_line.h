// The bulk commands' progress on a terminal: "12/250 done, 1 failed", redrawn
// in place on standard error. When standard error is not a terminal (a log,
// a pipe, automation) nothing of it is written.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace zkv::cli {

class TProgressLine {
 public:
  // `shown`: whether to draw at all (IsTerminal(standard error) for the commands).
  TProgressLine(std::size_t total, bool shown, std::ostream& terminal);
  ~TProgressLine() { Clear(); }
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  // One more device done (`failed` when it did not end well): its `line` on
  // `out` (with its line end), above the progress line.
  void Report(std::ostream& out, const std::string& line, bool failed);
  // Removes the line, e.g. before the summary.
  void Clear();

  std::size_t Done() const { return done_; }
  std::size_t Failed() const { return failed_; }

 private:
  void Draw();

  std::size_t total_;
  bool shown_;
  std::ostream& terminal_;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  bool drawn_ = false;
};

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace zkv::cli
