/*
 * Converts the package header between its fixed byte layout and a struct, and judges whether the
 * decoded values can be used. Encode and Decode share one table of offsets, so both directions
 * change together. Decode accepts whatever the bytes hold; callers test IsReadable and then
 * IsNewerVersion before they load any records.
 */
#include "protocol/package_header.h"

#include "model/wire_fields.h"

namespace zkv {

namespace {

constexpr std::size_t kFileCountOffset = 0;
constexpr std::size_t kImageCountOffset = 4;
constexpr std::size_t kCommandCountOffset = 8;
constexpr std::size_t kRulesMarkerOffset = 12;
constexpr std::size_t kFormatTagOffset = 16;
constexpr std::size_t kVersionMajorOffset = 20;
constexpr std::size_t kVersionMinorOffset = 24;
// Seven 4-byte integers fill bytes 0 to 27. Sender then has 65 bytes, one more than kNameCapacity,
// which puts Recipient at 28 + 65 = 93.
constexpr std::size_t kSenderOffset = 28;
constexpr std::size_t kRecipientOffset = 93;

}  // namespace

std::array<unsigned char, PackageHeader::kSize> PackageHeader::Encode() const {
  // Zeroed first, so that bytes no field covers have a fixed value.
  std::array<unsigned char, kSize> bytes{};
  wire::PutInt32(bytes.data() + kFileCountOffset, FileCount);
  wire::PutInt32(bytes.data() + kImageCountOffset, ImageCount);
  wire::PutInt32(bytes.data() + kCommandCountOffset, CommandCount);
  wire::PutInt32(bytes.data() + kRulesMarkerOffset, RulesMarker);
  wire::PutInt32(bytes.data() + kFormatTagOffset, FormatTag);
  wire::PutInt32(bytes.data() + kVersionMajorOffset, VersionMajor);
  wire::PutInt32(bytes.data() + kVersionMinorOffset, VersionMinor);
  wire::PutShortString(bytes.data() + kSenderOffset, Sender, kNameCapacity);
  wire::PutShortString(bytes.data() + kRecipientOffset, Recipient, kNameCapacity);
  return bytes;
}

// The length is not checked here: the caller must have made sure of kSize bytes.
PackageHeader PackageHeader::Decode(const unsigned char* bytes) {
  PackageHeader h;
  h.FileCount = wire::GetInt32(bytes + kFileCountOffset);
  h.ImageCount = wire::GetInt32(bytes + kImageCountOffset);
  h.CommandCount = wire::GetInt32(bytes + kCommandCountOffset);
  h.RulesMarker = wire::GetInt32(bytes + kRulesMarkerOffset);
  h.FormatTag = wire::GetInt32(bytes + kFormatTagOffset);
  h.VersionMajor = wire::GetInt32(bytes + kVersionMajorOffset);
  h.VersionMinor = wire::GetInt32(bytes + kVersionMinorOffset);
  h.Sender = wire::GetShortString(bytes + kSenderOffset, kNameCapacity);
  h.Recipient = wire::GetShortString(bytes + kRecipientOffset, kNameCapacity);
  return h;
}

// kFormatTag and kNoRules are the same number, so both fields accept the same two values. Whether
// a rules record follows depends on RulesMarker alone. ImageCount and CommandCount are not tested,
// nor is there an upper bound on FileCount, so readers must stop when the records end.
bool PackageHeader::IsReadable() const noexcept {
  // Writers of either generation put one of the two values in either field.
  const bool knownTag = FormatTag == kFormatTag || FormatTag == kRulesFollow;
  const bool knownMarker = RulesMarker == kRulesFollow || RulesMarker == kNoRules;
  return FileCount >= 1 && knownTag && knownMarker;
}

bool PackageHeader::IsNewerVersion() const noexcept {
  // The minor number counts only when the major ones are equal: 3.1 and 4.0 are newer than 3.0,
  // 2.9 is not.
  return VersionMajor > kVersionMajor || (VersionMajor == kVersionMajor && VersionMinor > kVersionMinor);
}

std::string PackageHeader::VersionErrorText() const {
  // Names the version found in the header, not this program's own: a 3.1 header gives "3.1 or
  // later".
  return "Version error, download client: " + std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) +
         " or later";
}

}  // namespace zkv
