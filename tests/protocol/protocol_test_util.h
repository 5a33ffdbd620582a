// Helpers for the package and project tests: a view that records what the
// user would see, and a builder for containers as a device writes them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "../common/temp_folder.h"
#include "model/file_record.h"
#include "model/yaml_file.h"
#include "protocol/command_record.h"
#include "protocol/configuration_set.h"
#include "protocol/configuration_view.h"
#include "protocol/package_header.h"

namespace zkv::test {

// Besides recording, it acts as a minimal editor: BuildTree adds to trees, ClearEditor empties it
// and TreeIsEmpty answers from it, so code that asks the view gets an answer consistent with its
// earlier calls.
class TRecordingView : public IConfigurationView {
 public:
  void ShowStatus(std::string_view text) override {
    // status holds the latest text only; statusHistory also keeps those it replaced.
    status = std::string(text);
    statusHistory.push_back(status);
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void SetCaption(std::string_view text) override { caption = std::string(text); }
  void EnableDeviceCommands() override { commandsEnabled = true; }
  void ClearExchangeStatus() override { ++exchangeStatusCleared; }
  void ClearEditor() override {
    ++editorCleared;
    trees.clear();
  }
  void BuildTree(TYAMLFile& file) override { trees.push_back(file.FileName()); }
  bool TreeIsEmpty() const override { return trees.empty(); }
  void ClearShownPath() override { ++shownPathCleared; }

  std::string status;
  std::vector<std::string> statusHistory;
  std::vector<std::string> messages;
  std::string caption;
  bool commandsEnabled = false;
  int exchangeStatusCleared = 0;
  int editorCleared = 0;
  int shownPathCleared = 0;
  std::vector<std::string> trees;  // file names, in the order their trees were built
};

inline constexpr std::string_view kInstanceId = "4711";
inline constexpr std::string_view kDeviceId = "LMD_mac-00:11:22:33:44:55";

// Gives net:mtu a type and a range, and error code 2 a text; the project tests look up both the
// type and the error text. The 1500 in kNetText lies between the two range numbers.
inline const std::string kRulesText =
    "net.yaml:\n"
    "  net:\n"
    "    mtu:\n"
    "      cat_type: int\n"
    "      cat_range: 576,9216\n"
    "configurator:\n"
    "  validatorerr:\n"
    "    range:\n"
    "      code: 2\n"
    "      text: $PARAMPATH out of range\n";
inline const std::string kNetText = "net:\n  mtu: 1500\n  ip: 10.0.0.1\n";
inline const std::string kSysText = "system:\n  hostname: rtu-7\n  zone: UTC\n";

// A container put together field by field, independent of the writers under test.
struct TContainerBuilder {
  // Calls append to body in the order they are made, while header collects the counts. Call
  // Rules() before File() to put the rules record right after the header. A builder can be copied
  // and then altered to get a variant.
  PackageHeader header;
  std::string body;

  TContainerBuilder() {
    header.Sender = std::string(kDeviceId);
    header.Recipient = std::string(kInstanceId);
  }
  // Sets the marker but leaves FileCount alone: the rules record has the form of a file record
  // without being counted as one.
  TContainerBuilder& Rules(const std::string& text = kRulesText, const std::string& name = "configurator.yaml") {
    header.RulesMarker = PackageHeader::kRulesFollow;
    return Record(name, text);
  }
  TContainerBuilder& File(const std::string& name, const std::string& text) {
    ++header.FileCount;
    return Record(name, text);
  }
  // Appends a record without touching the header's marker or counts; Rules() and File() do that
  // before they call it.
  TContainerBuilder& Record(const std::string& name, const std::string& text) {
    FileRecordHeader h;
    h.FileName = name;
    h.Directory = "/etc/zkv/";
    // The length is stored as a signed 32-bit number, hence the cast; it counts bytes, not
    // characters.
    h.TextLength = static_cast<std::int32_t>(text.size());
    const auto bytes = h.Encode();
    body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    body += text;
    return *this;
  }
  // Counted apart from files. Unlike a file record, it is the encoded structure alone, with no
  // text behind it.
  TContainerBuilder& Command(const std::string& text, const std::string& caption) {
    ++header.CommandCount;
    TCommandsForExecutor c;
    c.CommandText = text;
    c.CommandCaption = caption;
    const auto bytes = c.Encode();
    body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return *this;
  }
  // Changes no count, so a test can append bytes the header does not announce.
  TContainerBuilder& Raw(std::string_view bytes) {
    body += bytes;
    return *this;
  }
  // The header is encoded here and not earlier because its counts change with each File() or
  // Command(). Nothing is modified, so it can be called repeatedly.
  std::string Bytes() const {
    const auto h = header.Encode();
    return std::string(reinterpret_cast<const char*>(h.data()), h.size()) + body;
  }
};

// The names of the loaded configuration files, in order.
inline std::vector<std::string> Names(const TConfigurationSet& set) {
  std::vector<std::string> names;
  for (const auto& f : set.Files()) names.push_back(f->FileName());
  return names;
}

}  // namespace zkv::test
