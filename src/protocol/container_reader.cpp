/*
 * Steps through a container held in memory, one record at a time from a single position. The
 * reader methods check the remaining bytes first and move the position only on success.
 * ScanContainer calls them in stored order: header, optional rules, files, picture, commands.
 */
#include "protocol/container_reader.h"

#include "protocol/png_chunks.h"

namespace zkv {

namespace {

const unsigned char* Bytes(std::string_view s, std::size_t at) {
  return reinterpret_cast<const unsigned char*>(s.data() + at);
}

}  // namespace

bool TContainerReader::ReadHeader(PackageHeader& header) {
  if (Remaining() < PackageHeader::kSize) return false;
  header = PackageHeader::Decode(Bytes(bytes_, pos_));
  pos_ += PackageHeader::kSize;
  return true;
}

bool TContainerReader::ReadFileRecord(FileRecordHeader& header, std::string_view& text) {
  if (Remaining() < FileRecordHeader::kSize) return false;
  FileRecordHeader h = FileRecordHeader::Decode(Bytes(bytes_, pos_));
  // A negative length has to be refused before the cast, which would turn it into a huge size.
  if (!h.HasValidMarker() || h.TextLength < 0) return false;
  const std::size_t length = static_cast<std::size_t>(h.TextLength);
  // Subtracting cannot wrap, since the header is known to fit. With 300 bytes left and a 204-byte
  // header, a text of 96 passes and 97 is refused.
  if (length > Remaining() - FileRecordHeader::kSize) return false;
  // A view into the caller's buffer, not a copy: it is valid only while that buffer lives.
  text = bytes_.substr(pos_ + FileRecordHeader::kSize, length);
  pos_ += FileRecordHeader::kSize + length;
  header = std::move(h);
  return true;
}

bool TContainerReader::SkipPicture(std::size_t* size) {
  const std::optional<std::size_t> end = FindPngEnd(bytes_, pos_);
  if (!end) return false;
  if (size != nullptr) *size = *end - pos_;
  // FindPngEnd gives an offset from the start of the container, so it becomes the new position
  // directly.
  pos_ = *end;
  return true;
}

bool TContainerReader::ReadCommand(TCommandsForExecutor& command) {
  if (Remaining() < TCommandsForExecutor::kSize) return false;
  TCommandsForExecutor c = TCommandsForExecutor::Decode(Bytes(bytes_, pos_));
  if (!c.HasValidMarker()) return false;
  pos_ += TCommandsForExecutor::kSize;
  command = std::move(c);
  return true;
}

TContainerScan ScanContainer(std::string_view bytes, bool readCommands) {
  TContainerScan scan;
  TContainerReader reader(bytes);
  scan.hasHeader = reader.ReadHeader(scan.header);
  // An unreadable header ends the scan without setting corrupted; callers have to test hasHeader
  // and IsReadable as well.
  if (!scan.hasHeader || !scan.header.IsReadable()) return scan;
  FileRecordHeader record;
  std::string_view text;
  if (scan.header.HasRulesRecord()) {
    if (!reader.ReadFileRecord(record, text)) {
      scan.corrupted = true;
      return scan;
    }
    scan.rules = record;
  }
  // Each record takes at least 204 bytes, so the list never outgrows the input.
  for (std::int32_t i = 0; i < scan.header.FileCount; ++i) {
    if (!reader.ReadFileRecord(record, text)) {
      // Records read before the damaged one stay in the result.
      scan.corrupted = true;
      return scan;
    }
    scan.files.push_back(record);
  }
  if (scan.header.ImageCount >= 1) {
    std::size_t size = 0;
    if (!reader.SkipPicture(&size)) {
      scan.corrupted = true;
      return scan;
    }
    scan.pictureSize = size;
  }
  if (!readCommands) return scan;
  // A zero or negative count skips the loop, leaving the list empty.
  for (std::int32_t i = 0; i < scan.header.CommandCount; ++i) {
    TCommandsForExecutor command;
    if (!reader.ReadCommand(command)) {
      scan.corrupted = true;
      return scan;
    }
    scan.commands.push_back(std::move(command));
  }
  return scan;
}

}  // namespace zkv
