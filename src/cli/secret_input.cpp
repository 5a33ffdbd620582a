/*
 * Obtains a login or password as a string, either from the first line of a file or from an answer
 * typed at the controlling terminal. Both paths drop a trailing CR and print their own error
 * before returning nothing.
 */
#include "cli/secret_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "cli/cli_loading.h"

namespace zkv::cli {

std::optional<std::string> ReadSecretFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // An empty file fails here, while a file whose first line is blank yields an empty string.
  if (!in || !std::getline(in, line)) {
    PrintError("cannot read " + path);
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> AskTerminal(const std::string& prompt, bool hidden) {
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    PrintError("the device needs a login: give --login and --password-file, or run on a terminal");
    return std::nullopt;
  }
  [[maybe_unused]] ssize_t written = ::write(fd, prompt.data(), prompt.size());
  termios saved{};
  // True only once `saved` holds the real settings, so the write-back below never applies the
  // zeroed struct.
  const bool restore = hidden && ::tcgetattr(fd, &saved) == 0;
  if (restore) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::string answer;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
  if (restore) {
    ::tcsetattr(fd, TCSAFLUSH, &saved);
    // With echo off the user's Enter did not move the cursor, so the line break is written here.
    written = ::write(fd, "\n", 1);
  }
  ::close(fd);
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

}  // namespace zkv::cli
