#include "model/file_record.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace zkv {

namespace {

constexpr std::size_t kFileNameOffset = 0;
constexpr std::size_t kDirectoryOffset = 65;
constexpr std::size_t kTextLengthOffset = 196;
constexpr std::size_t kMarkerOffset = 200;

void PutShortString(unsigned char* at, std::string_view s, std::size_t capacity) {
  const std::size_t n = std::min(s.size(), capacity);
  at[0] = static_cast<unsigned char>(n);
  std::memcpy(at + 1, s.data(), n);
}

std::string GetShortString(const unsigned char* at, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(at[0], capacity);
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

void PutInt32(unsigned char* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const unsigned char* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

std::array<unsigned char, FileRecordHeader::kSize> FileRecordHeader::Encode() const {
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
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
  header = FileRecordHeader::Decode(bytes.data());
  return true;
}

void WriteFileRecord(std::ostream& out, std::string_view fileName, std::string_view directory,
                     std::string_view text) {
  FileRecordHeader h;
  h.FileName = std::string(fileName);
  h.Directory = std::string(directory);
  h.TextLength = static_cast<std::int32_t>(text.size());
  const auto bytes = h.Encode();
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace zkv
