// TFileSetWriter: changes the files of one folder all or nothing. Every text
// is written to a hidden staging file beside its target first (through
// WriteFileAtomically, the tool's one file writer); only when all are written
// are they swapped in, each replaced or removed file kept aside until the
// last swap is done. A file that cannot be written, a target that is a
// folder or a symbolic link, or a rename that fails half-way leaves every
// file of the folder as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

class TFileSetWriter {
 public:
  explicit TFileSetWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // Removes the staging files of a set that was not committed.
  ~TFileSetWriter();
  TFileSetWriter(const TFileSetWriter&) = delete;
  TFileSetWriter& operator=(const TFileSetWriter&) = delete;

  // Writes `bytes` to a staging file for the folder's file `name`; its name
  // does not end in ".yaml", so a folder load never reads one left over. An
  // error text naming `name` when it cannot be written.
  std::optional<std::string> Stage(const std::string& name, std::string_view bytes);
  // The folder's file `name` is to be removed by Commit.
  void StageRemoval(const std::string& name);
  // Swaps every staged change in, in the order staged. Refuses, changing
  // nothing, when a target is a folder or a symbolic link; when a rename
  // fails on the way, puts back what was already swapped. An error text then.
  std::optional<std::string> Commit();

  // Called before each target is swapped: tests change the folder there, as
  // another program could between the checks and the renames.
  void SetBeforeSwap(std::function<void(const std::filesystem::path& target)> hook) { beforeSwap_ = std::move(hook); }

 private:
  struct TStaged {
    std::filesystem::path staging;  // empty: the target is removed
    std::filesystem::path target;
    std::filesystem::path aside;    // the previous file while the swap may still be undone
    bool swapped = false;
    bool placed = false;            // the staged file holds the target's name
  };
  std::filesystem::path HiddenPath(const std::string& name, std::string_view kind) const;
  std::optional<std::string> Swap(TStaged& file);
  // Undoes every swap done, newest first; false when one could not be undone.
  bool PutBack();
  void RemoveStaged();

  std::filesystem::path folder_;
  std::vector<TStaged> staged_;
  std::function<void(const std::filesystem::path&)> beforeSwap_;
};

}  // namespace zkv
