/*
 * Turns a device's announcement text into fields and keeps one row per device in order of arrival.
 * A text is first recognised, then cut at its carets, and its identity is split into the name and
 * MAC by which a listed device is known again. The parsing functions keep no state and raise no
 * error on a short record.
 */
#include "protocol/device_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zkv::protocol {

bool IsDeviceRecord(std::string_view text) {
  const bool named = text.find("ZKV") != std::string_view::npos || text.find("ЗКВ") != std::string_view::npos;
  return named && text.find("_mac") != std::string_view::npos && text.find('%') == std::string_view::npos;
}

TDeviceRecord ParseDeviceRecord(std::string_view text) {
  std::string fields[5];
  std::size_t field = 0;
  std::size_t start = 0;
  while (field < 4) {
    const std::size_t caret = text.find('^', start);
    if (caret == std::string_view::npos) break;
    fields[field++] = std::string(text.substr(start, caret - start));
    start = caret + 1;
  }
  std::string_view rest = text.substr(start);
  // Fewer than four carets: what is left becomes the next field and the later ones stay empty.
  // "a^b" gives identity "a", hardware "b" and an empty auth flag.
  if (field < 4) {
    fields[field] = std::string(rest);
    rest = {};
  }
  // "a^b^c^d^true" has "true" as its last field; "a^b^c^d^x^true" loses "x" and gives "true" as
  // well.
  if (const std::size_t caret = rest.find('^'); caret != std::string_view::npos) rest.remove_prefix(caret + 1);
  fields[4] = std::string(rest);
  return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::optional<bool> ReadAuthFlag(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  // The whole text has to be the number: "1" is true and "0.0" false, but "1x" stops before the
  // end and gives no value.
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return number != 0;
}

std::pair<std::string, std::string> SplitIdentity(std::string_view identity) {
  const std::size_t at = identity.find(kMacSeparator);
  if (at == std::string_view::npos) return {std::string(), std::string(identity)};
  return {std::string(identity.substr(0, at)), std::string(identity.substr(at + kMacSeparator.size()))};
}

bool TDeviceList::IsDeviceListed(const TDeviceRecord& record) const {
  const std::pair<std::string, std::string> identity = SplitIdentity(record.identity);
  return std::any_of(rows_.begin(), rows_.end(), [&identity](const TDeviceRow& row) {
    return row.name == identity.first && row.mac == identity.second;
  });
}

const TDeviceRow& TDeviceList::Add(TDeviceRow row) {
  // Growing the vector can move the rows, so a reference from here or a pointer from Find holds
  // only until the next Add or Clear.
  rows_.push_back(std::move(row));
  return rows_.back();
}

const TDeviceRow* TDeviceList::Find(std::string_view identifier) const {
  for (const TDeviceRow& row : rows_) {
    if (row.Identifier() == identifier) return &row;
  }
  return nullptr;
}

}  // namespace zkv::protocol
