// Keeps the error lines a command prints while it runs, so that a report
// (push --json, the bulk commands) can give the last one as the reason
// without every step handing its error text back.
#pragma once

#include <string>

namespace zkv::cli {

class TErrorCapture {
 public:
  // `echo`: the lines still go to standard error as well.
  explicit TErrorCapture(bool echo = true);
  ~TErrorCapture();
  TErrorCapture(const TErrorCapture&) = delete;
  TErrorCapture& operator=(const TErrorCapture&) = delete;

  // The last error line since the capture began (as printed, controls escaped); empty when none.
  const std::string& Last() const { return last_; }

  // Called by PrintError; false when the line must not be printed.
  static bool Record(const std::string& line);

 private:
  TErrorCapture* previous_;
  bool echo_;
  std::string last_;
};

}  // namespace zkv::cli
