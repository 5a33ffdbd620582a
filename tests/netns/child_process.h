// Programs started by the network tests: a simulator that runs in the
// background until stopped, or a command run to its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zkv::netns {

struct TRunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class TChildProcess {
 public:
  // Starts `args` (args[0] is the program) with its output in files.
  explicit TChildProcess(const std::vector<std::string>& args);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Waits until standard output holds `text`; false after `timeout`.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) const;
  // Waits for the end; with `terminate`, asks for it first (SIGTERM).
  TRunResult Finish(bool terminate);

  std::string Out() const;
  std::string Err() const;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::filesystem::path outPath_;
  std::filesystem::path errPath_;
  bool finished_ = false;
};

// Runs a command to its end.
TRunResult RunToEnd(const std::vector<std::string>& args);

}  // namespace zkv::netns
