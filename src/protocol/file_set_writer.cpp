#include "protocol/file_set_writer.h"

#include <cerrno>
#include <random>
#include <system_error>

namespace zkv {

namespace fs = std::filesystem;

namespace {

std::string CannotWrite(const fs::path& target, int code) {
  return "cannot write " + target.string() + ": " + std::error_code(code, std::generic_category()).message();
}

}  // namespace

TFileSetWriter::~TFileSetWriter() { RemoveStaged(); }

fs::path TFileSetWriter::StagingPath(const std::string& name) {
  static std::mt19937_64 generator{std::random_device{}()};
  // Cut short so that a long name still leaves room for the suffix.
  const std::string stem = "." + name.substr(0, 64) + ".staged-";
  fs::path staging;
  std::error_code ec;
  do {
    staging = folder_ / (stem + std::to_string(generator() % 1000000000));
  } while (fs::exists(fs::symlink_status(staging, ec)));
  staged_.push_back({staging, folder_ / name});
  return staging;
}

std::optional<std::string> TFileSetWriter::Commit() {
  // A rename cannot replace a folder: found before the first file is replaced.
  for (const TStaged& file : staged_) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(file.target, ec))) {
      std::string error = CannotWrite(file.target, EISDIR);
      RemoveStaged();
      return error;
    }
  }
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    std::error_code ec;
    fs::rename(staged_[i].staging, staged_[i].target, ec);
    if (ec) {
      // Only a change of the folder since the check above gets here.
      const fs::path target = staged_[i].target;
      staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
      RemoveStaged();
      return CannotWrite(target, ec.value());
    }
  }
  staged_.clear();
  return std::nullopt;
}

void TFileSetWriter::RemoveStaged() {
  for (const TStaged& file : staged_) {
    std::error_code ec;
    fs::remove(file.staging, ec);
  }
  staged_.clear();
}

}  // namespace zkv
