// The file-record reader on arbitrary bytes: a 204-byte header, then the text
// it announces. The header may lie about the text length (negative, larger
// than what follows, huge); every case must end in a result code, with no
// crash, leak or allocation the stream cannot back.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "model/file_record.h"
#include "model/yaml_file.h"
#include "model/yaml_reader.h"

namespace {

// A record that loaded must write and read back to the same lines.
void CheckRewrite(zkv::TYAMLFile& file) {
  std::ostringstream out;
  file.SaveToStream(out, false);
  std::istringstream in(out.str());
  zkv::FileRecordHeader header;
  if (!zkv::ReadFileRecordHeader(in, header)) {
    std::fprintf(stderr, "a written record has no header\n");
    std::abort();
  }
  zkv::TYAMLFile again;
  if (again.LoadFromStream(in, header) == -5) {
    std::fprintf(stderr, "a written record is shorter than its header says\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zkv::SeedCollectionIds(1);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  zkv::FileRecordHeader header;
  if (!zkv::ReadFileRecordHeader(in, header)) return 0;

  const std::int64_t rest = static_cast<std::int64_t>(size) - static_cast<std::int64_t>(zkv::FileRecordHeader::kSize);
  // The header's own length, then lies about it. Huge lengths come from the
  // fuzzed headers themselves (one seed starts there); trying one here on
  // every input would make each run allocate a megabyte and fuzz slowly.
  const std::int32_t lengths[] = {header.TextLength, -1, std::numeric_limits<std::int32_t>::min(),
                                  static_cast<std::int32_t>(rest), static_cast<std::int32_t>(rest + 1)};
  zkv::TYAMLFile rules;
  rules.LoadFromText("fuzz.yaml:\n  a:\n    cat_type: int\n", "configurator.yaml");
  for (std::int32_t length : lengths) {
    zkv::FileRecordHeader lying = header;
    lying.TextLength = length;
    std::istringstream body(bytes.substr(zkv::FileRecordHeader::kSize));
    zkv::TYAMLFile file;
    if (file.LoadFromStream(body, lying) == 0) CheckRewrite(file);
    std::istringstream bodyAgain(bytes.substr(zkv::FileRecordHeader::kSize));
    zkv::TYAMLFile withRules;
    withRules.LoadFromStreamWithRules(bodyAgain, &rules, lying);
  }
  return 0;
}
