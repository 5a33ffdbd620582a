/*
 * Converts a device command to its fixed 264-byte record and back; Decode takes over any marker it
 * finds, so callers test HasValidMarker afterwards.
 */
#include "protocol/command_record.h"

#include "model/wire_fields.h"

namespace zkv {

namespace {

constexpr std::size_t kCommandTextOffset = 0;
constexpr std::size_t kCommandCaptionOffset = 129;
// Each text field takes 129 bytes, so the second ends at 258; bytes 258 and 259 stay zero from the
// array's initialisation.
constexpr std::size_t kMarkerOffset = 260;

}  // namespace

std::array<unsigned char, TCommandsForExecutor::kSize> TCommandsForExecutor::Encode() const {
  std::array<unsigned char, kSize> bytes{};
  wire::PutShortString(bytes.data() + kCommandTextOffset, CommandText, kTextCapacity);
  wire::PutShortString(bytes.data() + kCommandCaptionOffset, CommandCaption, kTextCapacity);
  wire::PutInt32(bytes.data() + kMarkerOffset, RecordMarker);
  return bytes;
}

TCommandsForExecutor TCommandsForExecutor::Decode(const unsigned char* bytes) {
  TCommandsForExecutor c;
  c.CommandText = wire::GetShortString(bytes + kCommandTextOffset, kTextCapacity);
  c.CommandCaption = wire::GetShortString(bytes + kCommandCaptionOffset, kTextCapacity);
  c.RecordMarker = wire::GetInt32(bytes + kMarkerOffset);
  return c;
}

}  // namespace zkv
