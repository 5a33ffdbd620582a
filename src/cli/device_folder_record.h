// The folders of a fleet: `pull --all` saves each device into DIR/<NAME>_<MAC>/
// with a device.json saying which device the folder belongs to, and
// `push --all` reads it back to find the device again. The device's name and
// MAC are its own text, so the folder name is built from checked pieces only.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "protocol/device_list.h"

namespace zkv::cli {

inline constexpr const char* kDeviceRecordFile = "device.json";

// {"identifier", "mac", "ip", "host", "hw", "fw", "time", "files"}
struct TDeviceFolderRecord {
  std::string identifier;
  std::string mac;
  std::string ip;
  std::string host;
  std::string hardware;
  std::string firmware;
  std::string time;  // UTC, "2026-12-17T02:40:00Z"
  // Each configuration file the last pull wrote, with the ContentHash of its bytes.
  std::map<std::string, std::string> files;
};

// "<NAME>_<MAC>": the name with every byte other than a letter, digit, '.',
// '-' or '_' (and any byte past 48) replaced by '_', and a leading '.' too, so
// that the folder is never hidden; the MAC as the tool writes it
// ("02-00-00-00-00-01"). Nothing when the device's MAC is not readable.
std::optional<std::string> DeviceFolderName(const protocol::TDeviceRow& row);

TDeviceFolderRecord RecordOf(const protocol::TDeviceRow& row, std::chrono::system_clock::time_point now);

// The text of device.json.
std::string DeviceRecordText(const TDeviceFolderRecord& record);

// Reads folder/device.json. An error text when it is missing, not valid JSON,
// or names no readable MAC: such a folder is never matched to a device by guess.
std::optional<std::string> ReadDeviceRecord(const std::filesystem::path& folder, TDeviceFolderRecord& record);

}  // namespace zkv::cli
