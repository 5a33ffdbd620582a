// Writing a TYAMLFile back out: Generate rebuilds Lines from PathList, and the
// two savers write that text to disk or as a file record.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <unordered_map>

#include "model/key_compare.h"
#include "model/text_lines.h"
#include "model/yaml_file.h"

namespace zkv {

namespace {

// The collection id the reader appended to a member's key as "(digits)", or -1.
std::int64_t CollectionIdSuffix(std::string_view name, std::size_t* keyLength) {
  if (name.size() < 3 || name.back() != ')') return -1;
  const auto open = name.rfind('(');
  if (open == std::string_view::npos || open + 2 > name.size() - 1) return -1;
  std::int64_t id = 0;
  for (std::size_t i = open + 1; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9' || i - open > 10) return -1;
    id = id * 10 + (c - '0');
  }
  if (keyLength) *keyLength = open;
  return id;
}

// Looks paths up like FindNode, reusing the nodes found for the segments that
// a path shares with the one looked up before it: PathList is in document
// order, so neighbours share all but their last segments.
class PathWalker {
 public:
  explicit PathWalker(const TCatObjects& roots) : roots_(roots) {}

  // The node FindNode would give for `path` (nullptr if none); `parent` is the
  // node found for the path without its last segment.
  const TCatYAMLNestedObject* Find(std::string_view path, const TCatYAMLNestedObject*& parent) {
    parent = nullptr;
    if (path.empty()) return nullptr;
    std::size_t level = 0;
    std::size_t start = 0;
    // Reuse the levels whose segments are byte-equal to the previous path's.
    while (level < found_.size()) {
      const auto colon = path.find(':', start);
      const std::string_view segment = path.substr(start, colon == std::string_view::npos ? colon : colon - start);
      if (segment != segments_[level] || colon == std::string_view::npos) break;
      ++level;
      start = colon + 1;
    }
    found_.resize(level);
    segments_.resize(level);
    // Walk the rest from the last reused node.
    const TCatObjects* list = level == 0 ? &roots_ : &found_.back()->Children;
    std::string_view rest = path.substr(start);
    std::string_view segment;
    const TCatYAMLNestedObject* node = level == 0 ? nullptr : found_.back();
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      segment = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      node = list->FindLoose(segment);
      if (node == nullptr) return nullptr;
      found_.push_back(node);
      segments_.push_back(segment);
      list = &node->Children;
    }
    if (node == nullptr || node->Name.view() != segments_.back()) return nullptr;
    if (found_.size() >= 2) parent = found_[found_.size() - 2];
    return node;
  }

 private:
  const TCatObjects& roots_;
  std::vector<const TCatYAMLNestedObject*> found_;
  std::vector<std::string_view> segments_;  // views into PathList entries, alive during Generate
};

void AppendListItems(TTextLines& lines, std::string& buffer, std::string_view indentation, std::string_view value) {
  std::size_t start = 0;
  while (true) {
    const auto comma = value.find(',', start);
    const std::string_view item =
        TrimSpaces(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    buffer.assign(indentation);
    buffer.append("- ");
    buffer.append(item);
    lines.push_back(buffer);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

}  // namespace

std::string_view TrimSpaces(std::string_view s) noexcept {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

std::int32_t TYAMLFile::Generate() {
  TTextLines out;
  out.reserve(pathList_.size() + 2, pathList_.size() * 24);
  out.push_back("---");
  PathWalker walker(roots_);

  // The item each sequence owner last wrote, to know where a new item starts.
  struct LastItem {
    std::int64_t id;
    TText key;
  };
  std::unordered_map<const TCatYAMLNestedObject*, LastItem> lastItem;
  std::string buffer;
  std::string indentation;
  std::string continuation;

  for (const TText& path : pathList_) {
    const TCatYAMLNestedObject* parent = nullptr;
    const TCatYAMLNestedObject* node = walker.Find(path.view(), parent);
    if (node == nullptr) continue;
    const std::size_t depth = static_cast<std::size_t>(std::count(path.view().begin(), path.view().end(), ':')) + 1;

    // "- " marks the first key of a sequence item: a direct member of the
    // item's owner whose item differs from the one its owner wrote last.
    std::size_t keyLength = node->Name.size();
    bool startsItem = false;
    if (!node->CollectionKey.empty() && parent != nullptr && !parent->CollectionIds().empty()) {
      const std::int64_t id = CollectionIdSuffix(node->Name.view(), &keyLength);
      const bool directMember =
          id < 0 || parent->CollectionIds().view().find(std::to_string(id) + ";") != std::string_view::npos;
      if (id < 0) keyLength = node->Name.size();
      if (directMember) {
        auto it = lastItem.find(parent);
        startsItem = it == lastItem.end() || (id >= 0 ? it->second.id != id : it->second.key != node->CollectionKey);
        lastItem[parent] = LastItem{id, node->CollectionKey};
      }
    } else if (!node->CollectionKey.empty()) {
      std::size_t len = 0;
      if (CollectionIdSuffix(node->Name.view(), &len) >= 0) keyLength = len;
    }

    continuation.assign(2 * (depth - 1), ' ');
    indentation = continuation;
    if (startsItem && depth >= 2) indentation.replace(indentation.size() - 2, 2, "- ");
    const std::string_view key = node->Name.view().substr(0, keyLength);

    buffer.assign(indentation);
    buffer.append(key);
    if (node->IsArray) {
      buffer.append(":");
      out.push_back(buffer);
      AppendListItems(out, buffer, continuation, node->Value.view());
    } else if (node->IsBlock && (node->RawValue.contains('|') || node->RawValue.contains('>'))) {
      buffer.append(": > ");
      out.push_back(buffer);
      buffer.assign(continuation);
      buffer.append("  ");
      buffer.append(node->Value.view());
      out.push_back(buffer);
    } else {
      buffer.append(": ");
      buffer.append(node->RawValue.view());
      out.push_back(buffer);
    }
  }
  out.push_back("...");
  lines_ = std::move(out);
  return static_cast<std::int32_t>(lines_.size());
}

std::int32_t TYAMLFile::SaveToFile(const std::string& fileName, bool overwrite) {
  namespace fs = std::filesystem;
  const bool exists = fs::exists(fs::path(fileName));
  if (exists && !overwrite) return -4;
  if (exists) fs::remove(fs::path(fileName));
  Generate();
  const std::string text = lines_.TerminatedByCrLf();
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + fileName);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + fileName);
  return 0;
}

std::int32_t TYAMLFile::SaveToStream(std::ostream& stream, bool regenerate) {
  if (regenerate) {
    Generate();
  } else if (lines_.empty()) {
    return 0;
  }
  const std::string text = lines_.TerminatedByCrLf();
  WriteFileRecord(stream, fileName_, directory_, text);
  return static_cast<std::int32_t>(text.size());
}

}  // namespace zkv
