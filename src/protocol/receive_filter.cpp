#include "protocol/receive_filter.h"

namespace zkv::protocol {

bool MentionsProtocol(std::string_view text) {
  return text.find("ZKV") != std::string_view::npos || text.find("ЗКВ") != std::string_view::npos ||
         text.find("mac") != std::string_view::npos ||
         // A device back from a reboot announces itself without its identifier,
         // so without this the reboot would never be seen to end.
         text.find("DeviceReadyToWork") != std::string_view::npos;
}

std::function<bool(const std::string&)> ToolReceiveFilter(const TTransport& transport) {
  return [&transport](const std::string& text) {
    return !text.empty() && !transport.IsLastSentText(text) && MentionsProtocol(text);
  };
}

}  // namespace zkv::protocol
