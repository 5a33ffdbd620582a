/*
 * Converts a FileRecordHeader to and from its fixed byte image and moves that image through
 * streams and strings. Both writing functions build it with EncodeRecordHeader, so a record's
 * header is the same whether its text is written here or appended by the caller. Reading checks
 * only that enough bytes arrived; the marker is decoded as found, and HasValidMarker is the
 * separate test for it.
 */
#include "model/file_record.h"

#include <istream>
#include <ostream>

#include "model/wire_fields.h"

namespace zkv {

namespace {

constexpr std::size_t kFileNameOffset = 0;
// A name takes one length byte plus its capacity: 0 + 1 + 64 = 65, and 65 + 1 + 128 = 194. Bytes
// 194 and 195 belong to no field, and the two integers fill 196 to 203.
constexpr std::size_t kDirectoryOffset = 65;
constexpr std::size_t kTextLengthOffset = 196;
constexpr std::size_t kMarkerOffset = 200;

using wire::GetInt32;
using wire::GetShortString;
using wire::PutInt32;
using wire::PutShortString;

}  // namespace

std::array<unsigned char, FileRecordHeader::kSize> FileRecordHeader::Encode() const {
  // Zeroed first, because no field covers the two gap bytes.
  std::array<unsigned char, kSize> bytes{};
  PutShortString(bytes.data() + kFileNameOffset, FileName, kFileNameCapacity);
  PutShortString(bytes.data() + kDirectoryOffset, Directory, kDirectoryCapacity);
  PutInt32(bytes.data() + kTextLengthOffset, TextLength);
  PutInt32(bytes.data() + kMarkerOffset, RecordMarker);
  return bytes;
}

FileRecordHeader FileRecordHeader::Decode(const unsigned char* bytes) {
  FileRecordHeader h;
  h.FileName = GetShortString(bytes + kFileNameOffset, kFileNameCapacity);
  h.Directory = GetShortString(bytes + kDirectoryOffset, kDirectoryCapacity);
  h.TextLength = GetInt32(bytes + kTextLengthOffset);
  h.RecordMarker = GetInt32(bytes + kMarkerOffset);
  return h;
}

bool ReadFileRecordHeader(std::istream& in, FileRecordHeader& header) {
  std::array<unsigned char, FileRecordHeader::kSize> bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  // On a short read the caller's header stays unchanged, but the stream is left with its fail and
  // end bits set.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
  header = FileRecordHeader::Decode(bytes.data());
  return true;
}

namespace {

std::array<unsigned char, FileRecordHeader::kSize> EncodeRecordHeader(std::string_view fileName,
                                                                      std::string_view directory,
                                                                      std::size_t textLength) {
  FileRecordHeader h;
  h.FileName = std::string(fileName);
  h.Directory = std::string(directory);
  h.TextLength = static_cast<std::int32_t>(textLength);
  return h.Encode();
}

}  // namespace

void WriteFileRecord(std::ostream& out, std::string_view fileName, std::string_view directory,
                     std::string_view text) {
  const auto bytes = EncodeRecordHeader(fileName, directory, text.size());
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void AppendFileRecordHeader(std::string& out, std::string_view fileName, std::string_view directory,
                            std::size_t textLength) {
  const auto bytes = EncodeRecordHeader(fileName, directory, textLength);
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace zkv
