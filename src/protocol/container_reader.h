// Walking the records of a package or project container held in memory.
// Every length and count is checked against the bytes that are left, so a
// damaged or forged container ends the walk instead of an over-read or a
// huge allocation.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "model/file_record.h"
#include "protocol/command_record.h"
#include "protocol/package_header.h"

namespace zkv {

class TContainerReader {
 public:
  explicit TContainerReader(std::string_view bytes) : bytes_(bytes) {}

  // False when fewer than 164 bytes are left.
  bool ReadHeader(PackageHeader& header);
  // One file record and a view of its text. False, with the position left
  // where it was, when the marker is wrong, the text length is negative or
  // runs past the end, or fewer than 204 bytes are left.
  bool ReadFileRecord(FileRecordHeader& header, std::string_view& text);
  // Steps over one PNG file; false when none is complete here.
  bool SkipPicture(std::size_t* size = nullptr);
  // False when fewer than 264 bytes are left or the marker is wrong.
  bool ReadCommand(TCommandsForExecutor& command);

  std::size_t Position() const noexcept { return pos_; }
  std::size_t Remaining() const noexcept { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Everything a container holds, as far as it is intact: for reports
// (zkv-cli info) and for checking the file names before anything is loaded.
struct TContainerScan {
  bool hasHeader = false;
  PackageHeader header;
  std::optional<FileRecordHeader> rules;
  std::vector<FileRecordHeader> files;
  std::optional<std::size_t> pictureSize;
  std::vector<TCommandsForExecutor> commands;
  bool corrupted = false;  // the walk stopped at a damaged record
};

// Walks the records of a readable header (PackageHeader::IsReadable); with
// `readCommands` clear it stops after the picture, as a project is read.
TContainerScan ScanContainer(std::string_view bytes, bool readCommands);

}  // namespace zkv
