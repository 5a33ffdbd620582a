// Cutting wire texts into their "%"- and ":"-separated fields.
#pragma once

#include <string_view>

namespace zkv::protocol {

// The part before the first "%"; empty when there is none.
inline std::string_view BeforeFirstPercent(std::string_view text) {
  const std::size_t at = text.find('%');
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

// The part after the first "%"; the whole text when there is none.
inline std::string_view AfterFirstPercent(std::string_view text) {
  const std::size_t at = text.find('%');
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

// Takes the field up to `separator` off the front of `rest`, the separator
// with it; without a separator the field is all that is left.
inline std::string_view TakeField(std::string_view& rest, char separator) {
  const std::size_t at = rest.find(separator);
  const std::string_view field = rest.substr(0, at);
  rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
  return field;
}

}  // namespace zkv::protocol
