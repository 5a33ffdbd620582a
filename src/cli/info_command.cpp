// zkv-cli info FILE [--compressed]: the header and the records of a project
// file (or, with --compressed, of a zlib-compressed package) as one JSON
// document, read as far as the records are intact. Exit 0 when the whole
// container is intact, 1 when it is not (or FILE cannot be read).
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "protocol/container_reader.h"
#include "protocol/package_compression.h"

namespace zkv::cli {

namespace {

struct InfoOptions {
  std::string file;
  bool compressed = false;
};

// One shape for the rules record and for the file records, so both read alike in the output.
Json RecordJson(const FileRecordHeader& record) {
  return Json{{"FileName", record.FileName}, {"Directory", record.Directory}, {"TextLength", record.TextLength}};
}

// Reads the whole file into memory, unpacks it if asked, scans it and prints what the scan found.
// Damage after the header still gives a document, with exit code 1; without a full header only an
// error is printed.
int RunInfo(const InfoOptions& options) {
  if (auto error = OpenError(options.file)) {
    PrintError(*error);
    return 1;
  }
  std::ifstream in(options.file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Set when decompression stopped at the size limit. The scan then sees only part of the
  // container, so the result has to count as damaged even if every record scanned is intact.
  bool cut = false;
  if (options.compressed) {
    std::string container;
    const TDecompressResult result = DecompressPackage(bytes, kDefaultPackageLimit, container);
    // Only input that is no zlib stream ends the command here. Every other result goes on to the
    // scan with whatever was decompressed.
    if (result == TDecompressResult::NotCompressed) {
      PrintError(options.file + " is not a zlib stream");
      return 1;
    }
    cut = result == TDecompressResult::TooLarge;
    bytes = std::move(container);
  }

  const TContainerScan scan = ScanContainer(bytes, true);
  if (!scan.hasHeader) {
    PrintError(options.file + " is shorter than a package header");
    return 1;
  }
  const PackageHeader& h = scan.header;
  Json doc = Json::object();
  doc["FileCount"] = h.FileCount;
  doc["ImageCount"] = h.ImageCount;
  doc["CommandCount"] = h.CommandCount;
  doc["RulesMarker"] = h.RulesMarker;
  doc["FormatTag"] = h.FormatTag;
  doc["VersionMajor"] = h.VersionMajor;
  doc["VersionMinor"] = h.VersionMinor;
  doc["Sender"] = h.Sender;
  doc["Recipient"] = h.Recipient;
  doc["Readable"] = h.IsReadable();
  // A missing rules record is written as null, so the key is present in every document;
  // PictureSize below works the same way.
  doc["Rules"] = scan.rules ? RecordJson(*scan.rules) : Json(nullptr);
  // Set to an array first, so that a container without files prints [] and not null.
  doc["Files"] = Json::array();
  for (const FileRecordHeader& record : scan.files) doc["Files"].push_back(RecordJson(record));
  doc["PictureSize"] = scan.pictureSize ? Json(*scan.pictureSize) : Json(nullptr);
  doc["Commands"] = Json::array();
  for (const TCommandsForExecutor& command : scan.commands) {
    doc["Commands"].push_back(Json{{"CommandText", command.CommandText}, {"CommandCaption", command.CommandCaption}});
  }
  const bool damaged = scan.corrupted || cut;
  doc["Corrupted"] = damaged;
  PrintJson(doc);
  // The condition groups as (damaged || !h.IsReadable()) ? 1 : 0. An undamaged container with an
  // unreadable header therefore also exits with 1, although its document was printed.
  return damaged || !h.IsReadable() ? 1 : 0;
}

}  // namespace

void RegisterInfoCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<InfoOptions>();
  CLI::App* command = app.add_subcommand("info", "Print the header and records of a project file or package as JSON");
  command->add_option("FILE", options->file, "Project file, or a package with --compressed")->required();
  command->add_flag("--compressed", options->compressed, "FILE is a zlib-compressed package");
  command->callback([options, &exitCode] { exitCode = RunInfo(*options); });
}

}  // namespace zkv::cli
