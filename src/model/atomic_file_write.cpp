#include "model/atomic_file_write.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zkv {

namespace fs = std::filesystem;

namespace {

// The temporary file sits beside the target, so the rename stays on one file
// system and is atomic; its name is hidden and cut short enough that a long
// target name does not make it too long. O_EXCL never opens an existing name,
// a planted link included.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary, mode_t mode) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string stem = target.filename().string().substr(0, 64);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = folder / ("." + stem + "." + std::to_string(random() % 1000000000) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The whole file under its new name, or nothing: a link takes a name only when it is free.
int PlaceTemporary(const fs::path& temporary, const fs::path& target, bool exclusive) {
  if (exclusive) return ::link(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
  return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const fs::path& target, std::string_view bytes, std::error_code* error,
                                               const TFileWriteOptions& options) {
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
    if (error != nullptr) *error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return "cannot write " + target.string() + ": it is a symbolic link";
  }
  fs::path temporary;
  int code = 0;
  // A private file is never readable by others, not even before its mode is set exactly.
  const mode_t mode = options.mode ? static_cast<mode_t>(*options.mode) : 0666;
  const int fd = CreateTemporaryBeside(target, temporary, mode);
  if (fd < 0) {
    code = errno;
  } else {
    if (options.mode && ::fchmod(fd, mode) != 0) code = errno;
    if (code == 0) code = WriteAll(fd, bytes);
    // Flushed before the rename: after a crash the name holds the old text or the new, never a stub.
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0) code = PlaceTemporary(temporary, target, options.exclusive);
    if (code != 0 || options.exclusive) ::unlink(temporary.c_str());
  }
  if (code == 0) return std::nullopt;
  const std::error_code ec(code, std::generic_category());
  if (error != nullptr) *error = ec;
  return "cannot write " + target.string() + ": " + ec.message();
}

}  // namespace zkv
