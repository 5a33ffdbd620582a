/*
 * Names a device's folder and converts its identity record to and from JSON text. A record is
 * built from a discovery row, its file hashes are added separately, and the text form uses the
 * same keys the reader looks up. Reading reports problems as a returned reason instead of throwing
 * on bad JSON.
 */
#include "cli/device_folder_record.h"

#include <cctype>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "compare/mac_address.h"

namespace zkv::cli {

namespace {

namespace fs = std::filesystem;

// Counted in bytes, and only for the name part; the MAC suffix comes on top.
constexpr std::size_t kNameLimit = 48;
// device.json is a few hundred bytes; anything much larger is not ours.
constexpr std::uintmax_t kRecordLimit = 64 * 1024;

std::string UtcText(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A missing key and a value of another type both give an empty string, so an incomplete record
// does not stop the reader.
std::string StringField(const nlohmann::json& doc, const char* key) {
  const auto found = doc.find(key);
  return found != doc.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::string> DeviceFolderName(const protocol::TDeviceRow& row) {
  const std::optional<compare::TMacAddress> mac = compare::ParseMac(row.mac);
  if (!mac) return std::nullopt;
  // The cut may split a multi-byte character, which does no harm: the loop below replaces each
  // byte from 0x80 up with an underscore. "Hall 1/2" becomes "Hall_1_2".
  std::string name = row.name.substr(0, kNameLimit);
  for (char& c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // The explicit 0x80 test keeps the result ASCII even where the locale's isalnum accepts higher
    // bytes. The cast to unsigned char is needed because isalnum is undefined for negative values.
    if (!(std::isalnum(byte) || c == '.' || c == '-' || c == '_') || byte >= 0x80) c = '_';
  }
  // A hidden folder is one that file managers and push --all pass over.
  if (name.starts_with('.')) name[0] = '_';
  // An empty name still gives a usable folder: an underscore followed by the MAC.
  return name + "_" + compare::FolderNameOf(*mac);
}

TDeviceFolderRecord RecordOf(const protocol::TDeviceRow& row, std::chrono::system_clock::time_point now) {
  return {row.Identifier(), row.mac, row.ip, row.host, row.hardware, row.firmware, UtcText(now), {}};
}

std::string DeviceRecordText(const TDeviceFolderRecord& record) {
  nlohmann::ordered_json doc = {
      {"identifier", record.identifier}, {"mac", record.mac},     {"ip", record.ip},    {"host", record.host},
      {"hw", record.hardware},           {"fw", record.firmware}, {"time", record.time}};
  doc["files"] = nlohmann::ordered_json::object();
  for (const auto& [name, hash] : record.files) doc["files"][name] = hash;
  // With the default strict handler, dump throws on invalid UTF-8; replacing bad bytes lets a
  // record with odd device text still be written.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

std::optional<std::string> ReadDeviceRecord(const fs::path& folder, TDeviceFolderRecord& record) {
  const fs::path path = folder / kDeviceRecordFile;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return "no " + std::string(kDeviceRecordFile);
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kRecordLimit) return std::string(kDeviceRecordFile) + " is too large or unreadable";
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Keeps only the bytes actually read, in case the file became shorter after its size was taken.
  text.resize(static_cast<std::size_t>(in.gcount()));
  // The false turns exceptions off, so malformed text comes back as a discarded value that the
  // next line checks.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return std::string(kDeviceRecordFile) + " is not valid JSON";
  if (!doc.is_object()) return std::string(kDeviceRecordFile) + " is not a JSON object";
  record.mac = StringField(doc, "mac");
  // The MAC is the only required field. On this failure record.mac is already overwritten while
  // the other fields keep their earlier values.
  if (!compare::ParseMac(record.mac)) return std::string(kDeviceRecordFile) + " names no MAC";
  record.identifier = StringField(doc, "identifier");
  record.ip = StringField(doc, "ip");
  record.host = StringField(doc, "host");
  record.hardware = StringField(doc, "hw");
  record.firmware = StringField(doc, "fw");
  record.time = StringField(doc, "time");
  // Drops entries the caller's record already held, so hashes from an earlier read cannot mix with
  // these.
  record.files.clear();
  const auto files = doc.find("files");
  if (files != doc.end() && files->is_object()) {
    for (const auto& [name, hash] : files->items()) {
      if (hash.is_string()) record.files[name] = hash.get<std::string>();
    }
  }
  return std::nullopt;
}

}  // namespace zkv::cli
