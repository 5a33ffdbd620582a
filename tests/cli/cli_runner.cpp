/*
 * Runs the CLI binary through the shell with both output streams redirected to files in a
 * temporary folder, then reads them back into a CliRun. The folder lives only as long as the
 * RunCli call, so the results are copied out as strings before it goes. The same TempDir type
 * holds test fixtures, and NodesByPath turns a parsed dump into a map for lookups.
 */
#include "cli_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zkv::cli::testing {

namespace {

// Inside single quotes the shell treats everything literally except the quote itself, so that one
// is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The process id keeps parallel test processes apart, the counter keeps folders within one process
// apart.
std::filesystem::path UniqueFolder() {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("zkv_cli_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
}

}  // namespace

nlohmann::json CliRun::Json() const {
  // Parsing with exceptions off yields a discarded value on bad input, so the failure can show
  // both streams. The test goes on after it, with that value returned.
  nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << "not JSON:\n" << out << "\nstderr:\n" << err;
  return j;
}

CliRun RunCli(const std::vector<std::string>& args) {
  TempDir capture;
  std::string command = ShellQuote(ZKV_CLI_PATH);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  command += " >" + ShellQuote(capture.PathOf("out")) + " 2>" + ShellQuote(capture.PathOf("err"));
  // Blocks until the command ends, so both capture files are complete when read.
  const int status = std::system(command.c_str());
  CliRun run;
  // -1 marks a run that did not exit normally; it cannot clash with a real exit code, which lies
  // in 0 to 255.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(capture.PathOf("out"));
  run.err = ReadAll(capture.PathOf("err"));
  return run;
}

TempDir::TempDir() : path_(UniqueFolder()) { std::filesystem::create_directories(path_); }

TempDir::~TempDir() {
  // The error code overload keeps a failed cleanup from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::map<std::string, nlohmann::json> NodesByPath(const nlohmann::json& roots) {
  std::map<std::string, nlohmann::json> nodes;
  // Points into `roots`, which must stay unchanged during the walk; the map receives copies.
  std::vector<const nlohmann::json*> pending;
  // Pushed last to first, so that nodes are visited in document order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back(&*it);
  while (!pending.empty()) {
    const nlohmann::json* node = pending.back();
    pending.pop_back();
    const std::string path = (*node)["Path"].get<std::string>();
    const std::string key = path.empty() ? (*node)["Name"].get<std::string>() : path;
    // try_emplace leaves an existing entry alone, which makes the first node win. A node without a
    // key is skipped, but its children are still visited.
    if (!key.empty()) nodes.try_emplace(key, *node);
    const auto& children = (*node)["Children"];
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&*it);
  }
  return nodes;
}

}  // namespace zkv::cli::testing
