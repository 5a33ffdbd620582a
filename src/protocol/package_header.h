// PackageHeader: the 164 bytes that open a configuration package (sent to or
// received from a device, compressed) and a project file (".quilm", plain).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zkv {

struct PackageHeader {
  static constexpr std::size_t kSize = 164;
  static constexpr std::size_t kNameCapacity = 64;
  static constexpr std::int32_t kRulesFollow = 18200203;  // bytes 8B B6 15 01
  static constexpr std::int32_t kNoRules = 3022018;       // bytes C2 1C 2E 00
  static constexpr std::int32_t kFormatTag = 3022018;
  static constexpr std::int32_t kVersionMajor = 3;
  static constexpr std::int32_t kVersionMinor = 0;

  std::int32_t FileCount = 0;
  std::int32_t ImageCount = 0;
  std::int32_t CommandCount = 0;
  std::int32_t RulesMarker = kNoRules;
  std::int32_t FormatTag = kFormatTag;
  std::int32_t VersionMajor = kVersionMajor;
  std::int32_t VersionMinor = kVersionMinor;
  std::string Sender;     // cut to 64 bytes when written
  std::string Recipient;  // cut to 64 bytes when written

  std::array<unsigned char, kSize> Encode() const;
  // Needs kSize bytes.
  static PackageHeader Decode(const unsigned char* bytes);

  bool HasRulesRecord() const noexcept { return RulesMarker == kRulesFollow; }
  // At least one file, a known format tag and a known rules marker.
  bool IsReadable() const noexcept;
  // Written by a newer program than this one (after 3.0).
  bool IsNewerVersion() const noexcept;
  // "Version error, download client: " + major + "." + minor + " or later".
  std::string VersionErrorText() const;
};

}  // namespace zkv
