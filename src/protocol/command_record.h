// TCommandsForExecutor: one device command that comes after the picture of a
// device's package (264 bytes); the editor offers them as a menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zkv {

struct TCommandsForExecutor {
  static constexpr std::size_t kSize = 264;
  static constexpr std::size_t kTextCapacity = 128;
  static constexpr std::int32_t kRecordMarker = 203202315;  // bytes 0B 9F 1C 0C

  std::string CommandText;     // sent back with "%ExecuteCommand%%%"
  std::string CommandCaption;  // the menu caption
  std::int32_t RecordMarker = kRecordMarker;

  std::array<unsigned char, kSize> Encode() const;
  // Needs kSize bytes.
  static TCommandsForExecutor Decode(const unsigned char* bytes);
  bool HasValidMarker() const noexcept { return RecordMarker == kRecordMarker; }
};

}  // namespace zkv
