#include "protocol/file_set_writer.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "model/atomic_file_write.h"

namespace zkv {

namespace fs = std::filesystem;

namespace {

std::string Cannot(std::string_view what, const fs::path& target, int code) {
  return "cannot " + std::string(what) + " " + target.string() + ": " +
         std::error_code(code, std::generic_category()).message();
}

// Why `target` must not be swapped; nothing when it may.
std::optional<std::string> TargetProblem(const fs::path& target, bool removal) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) return std::nullopt;
  // A rename cannot replace a folder, and a link would take the file elsewhere.
  if (S_ISDIR(status.st_mode)) return Cannot(removal ? "remove" : "write", target, EISDIR);
  if (S_ISLNK(status.st_mode) && !removal) return "cannot write " + target.string() + ": it is a symbolic link";
  return std::nullopt;
}

bool Exists(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

TFileSetWriter::~TFileSetWriter() { RemoveStaged(); }

fs::path TFileSetWriter::HiddenPath(const std::string& name, std::string_view kind) const {
  static std::mt19937_64 generator{std::random_device{}()};
  // Cut short so that a long name still leaves room for the suffix.
  const std::string stem = "." + name.substr(0, 64) + "." + std::string(kind) + "-";
  fs::path path;
  do {
    path = folder_ / (stem + std::to_string(generator() % 1000000000));
  } while (Exists(path));
  return path;
}

std::optional<std::string> TFileSetWriter::Stage(const std::string& name, std::string_view bytes) {
  const fs::path staging = HiddenPath(name, "staged");
  std::error_code ec;
  if (WriteFileAtomically(staging, bytes, &ec)) return Cannot("write", folder_ / name, ec.value());
  staged_.push_back({staging, folder_ / name, {}, false, false});
  return std::nullopt;
}

void TFileSetWriter::StageRemoval(const std::string& name) {
  staged_.push_back({{}, folder_ / name, {}, false, false});
}

std::optional<std::string> TFileSetWriter::Swap(TStaged& file) {
  const bool removal = file.staging.empty();
  if (auto problem = TargetProblem(file.target, removal)) return problem;
  if (Exists(file.target)) {
    file.aside = HiddenPath(file.target.filename().string(), "replaced");
    // A second name keeps the old file while the target never goes missing;
    // where the file system has no hard links, it is moved aside instead.
    if (removal || ::link(file.target.c_str(), file.aside.c_str()) != 0) {
      if (::rename(file.target.c_str(), file.aside.c_str()) != 0) {
        const int code = errno;
        file.aside.clear();
        return Cannot(removal ? "remove" : "write", file.target, code);
      }
    }
  }
  file.swapped = true;
  if (!removal && ::rename(file.staging.c_str(), file.target.c_str()) != 0) {
    const int code = errno;
    return Cannot("write", file.target, code);
  }
  file.placed = !removal;
  return std::nullopt;
}

bool TFileSetWriter::PutBack() {
  bool restored = true;
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
    if (!it->swapped) continue;
    if (!it->aside.empty()) {
      // Renaming a second name over its own file does nothing: the aside then goes.
      if (::rename(it->aside.c_str(), it->target.c_str()) != 0) restored = false;
      if (Exists(it->aside)) ::unlink(it->aside.c_str());
    } else if (it->placed && ::unlink(it->target.c_str()) != 0) {
      restored = false;
    }
    it->swapped = false;
  }
  return restored;
}

std::optional<std::string> TFileSetWriter::Commit() {
  // Checked before anything is swapped, so that the usual refusals change nothing.
  for (const TStaged& file : staged_) {
    if (auto problem = TargetProblem(file.target, file.staging.empty())) {
      RemoveStaged();
      return problem;
    }
  }
  for (TStaged& file : staged_) {
    if (beforeSwap_) beforeSwap_(file.target);
    if (auto error = Swap(file)) {
      if (!PutBack()) *error += "; some files could not be put back, see the hidden files of " + folder_.string();
      RemoveStaged();
      return error;
    }
  }
  for (const TStaged& file : staged_) {
    if (!file.aside.empty()) ::unlink(file.aside.c_str());
  }
  staged_.clear();
  return std::nullopt;
}

void TFileSetWriter::RemoveStaged() {
  for (const TStaged& file : staged_) {
    if (!file.staging.empty() && !file.placed) ::unlink(file.staging.c_str());
  }
  staged_.clear();
}

}  // namespace zkv
