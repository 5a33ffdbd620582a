// TFileSetWriter: saves the files of one configuration into a folder all or
// nothing. Every text is written to a hidden staging file beside its target
// first; only when all are written are they renamed over their targets, so a
// file that cannot be written (a full disk, a folder of that name in the way)
// leaves every file of the folder as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zkv {

class TFileSetWriter {
 public:
  explicit TFileSetWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // Removes the staging files of a set that was not committed.
  ~TFileSetWriter();
  TFileSetWriter(const TFileSetWriter&) = delete;
  TFileSetWriter& operator=(const TFileSetWriter&) = delete;

  // Where the text of the file `name` is to be written before Commit. Its
  // name does not end in ".yaml", so a folder load never reads one left over.
  std::filesystem::path StagingPath(const std::string& name);
  // Renames every staged file over its target. Refuses, replacing nothing,
  // when a target is a folder; an error text then or when a rename fails.
  std::optional<std::string> Commit();

 private:
  struct TStaged {
    std::filesystem::path staging;
    std::filesystem::path target;
  };
  void RemoveStaged();

  std::filesystem::path folder_;
  std::vector<TStaged> staged_;
};

}  // namespace zkv
