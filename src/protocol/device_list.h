// The devices that answered a discovery, one row each, and the device
// record text they announce themselves with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv::protocol {

inline constexpr std::string_view kMacSeparator = "_mac-";

struct TDeviceRow {
  std::string name;
  std::string mac;
  std::string ip;
  std::string host;
  std::string hardware;
  std::string firmware;
  // Per row: a device that needs a login must never be sent a configuration
  // without one because another device answered after it.
  bool authRequired = true;

  // Device name + "_mac-" + MAC: the prefix of every request to the device.
  std::string Identifier() const { return name + std::string(kMacSeparator) + mac; }
};

struct TDeviceRecord {
  std::string identity;  // device name + "_mac-" + MAC
  std::string hardware;
  std::string firmware;
  std::string host;
  std::string authFlag;
};

// True for "ZKV" or "ЗКВ" with "_mac" and no "%" (the instance prefix removed).
bool IsDeviceRecord(std::string_view text);
// Fields 1 to 4 are cut at the first four "^"; a "^" in the rest starts field 5.
TDeviceRecord ParseDeviceRecord(std::string_view text);
// "True"/"False" in any letter case, or a number (0 false, any other true).
std::optional<bool> ReadAuthFlag(std::string_view text);
// Device name and MAC of an identity; a name without "_mac-" is empty and the
// whole identity counts as the MAC, so such devices stay apart.
std::pair<std::string, std::string> SplitIdentity(std::string_view identity);

class TDeviceList {
 public:
  void Clear() { rows_.clear(); }
  // Compares name and MAC for equality: a substring test lets a record
  // without "_mac-" hide every later device.
  bool IsDeviceListed(const TDeviceRecord& record) const;
  const TDeviceRow& Add(TDeviceRow row);
  const TDeviceRow* Find(std::string_view identifier) const;
  const std::vector<TDeviceRow>& Rows() const { return rows_; }

 private:
  std::vector<TDeviceRow> rows_;
};

}  // namespace zkv::protocol
