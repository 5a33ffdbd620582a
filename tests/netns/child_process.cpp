/*
 * Runs a program through posix_spawnp with its standard output and error sent to two temporary
 * files. With files instead of pipes the child cannot stall on a full pipe, and a caller can read
 * what has been written while the child still runs. Finish reaps the child once; a later call only
 * reads the files again and reports exit code -1. The destructor terminates and reaps a child that
 * was not finished, then deletes both files.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace zkv::netns {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The process id separates concurrent test programs and the counter the files within one: the
// first child gets _0.out and _1.err.
std::filesystem::path UniquePath(const char* suffix) {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("zkv_netns_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + suffix);
}

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& args)
    : outPath_(UniquePath(".out")), errPath_(UniquePath(".err")) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // After a failed spawn pid_ must be -1 so that Finish skips kill and waitpid; kill with -1 would
  // signal every process it may reach.
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

TChildProcess::~TChildProcess() {
  if (!finished_) Finish(true);
  std::error_code ignored;
  std::filesystem::remove(outPath_, ignored);
  std::filesystem::remove(errPath_, ignored);
}

bool TChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Out().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TRunResult TChildProcess::Finish(bool terminate) {
  TRunResult result;
  if (pid_ > 0 && !finished_) {
    if (terminate) ::kill(pid_, SIGTERM);
    int status = 0;
    // A child ended by a signal has no exit status, so exitCode stays -1.
    if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  finished_ = true;
  result.out = Out();
  result.err = Err();
  return result;
}

std::string TChildProcess::Out() const { return ReadAll(outPath_); }
std::string TChildProcess::Err() const { return ReadAll(errPath_); }

TRunResult RunToEnd(const std::vector<std::string>& args) {
  TChildProcess child(args);
  return child.Finish(false);
}

}  // namespace zkv::netns
