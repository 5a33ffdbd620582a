// The 204-byte header of a file record: one file inside a configuration
// package or a project file. Integers are 32-bit little-endian; names are
// length-prefixed short strings of capacity 64 and 128.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zkv {

struct FileRecordHeader {
  static constexpr std::size_t kSize = 204;
  static constexpr std::size_t kFileNameCapacity = 64;
  static constexpr std::size_t kDirectoryCapacity = 128;
  static constexpr std::int32_t kRecordMarker = 203202315;  // bytes 0B 9F 1C 0C

  std::string FileName;   // cut to 64 bytes when written
  std::string Directory;  // cut to 128 bytes when written
  std::int32_t TextLength = 0;
  std::int32_t RecordMarker = kRecordMarker;

  std::array<unsigned char, kSize> Encode() const;
  // Decodes 204 bytes; a length byte larger than the capacity is taken as the capacity.
  static FileRecordHeader Decode(const unsigned char* bytes);
  bool HasValidMarker() const noexcept { return RecordMarker == kRecordMarker; }
};

// Reads a header from the stream. False when fewer than 204 bytes are left.
bool ReadFileRecordHeader(std::istream& in, FileRecordHeader& header);
// Writes the header and then the text; TextLength is taken from the text.
void WriteFileRecord(std::ostream& out, std::string_view fileName, std::string_view directory,
                     std::string_view text);
// Appends the header of a record whose text of `textLength` bytes the caller appends next.
void AppendFileRecordHeader(std::string& out, std::string_view fileName, std::string_view directory,
                            std::size_t textLength);

}  // namespace zkv
