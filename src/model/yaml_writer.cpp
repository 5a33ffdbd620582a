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

// Finds the node of `path` like FindNode, and also the node above it.
TCatYAMLNestedObject* FindWithParent(const TYAMLFile& file, std::string_view path, TCatYAMLNestedObject*& parent) {
  const auto colon = path.rfind(':');
  TCatYAMLNestedObject* node = file.FindNode(path);
  parent = nullptr;
  if (node != nullptr && colon != std::string_view::npos) parent = file.FindNode(path.substr(0, colon));
  return node;
}

void AppendListItems(std::vector<TText>& lines, std::string& buffer, std::string_view indentation,
                     std::string_view value) {
  std::size_t start = 0;
  while (true) {
    const auto comma = value.find(',', start);
    const std::string_view item =
        TrimSpaces(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    buffer.assign(indentation);
    buffer.append("- ");
    buffer.append(item);
    lines.emplace_back(buffer);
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
  std::vector<TText> out;
  out.reserve(pathList_.size() + 2);
  out.emplace_back("---");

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
    TCatYAMLNestedObject* parent = nullptr;
    const TCatYAMLNestedObject* node = FindWithParent(*this, path.view(), parent);
    if (node == nullptr) continue;
    const std::size_t depth = static_cast<std::size_t>(std::count(path.view().begin(), path.view().end(), ':')) + 1;

    // "- " marks the first key of a sequence item: a direct member of the
    // item's owner whose item differs from the one its owner wrote last.
    std::size_t keyLength = node->Name.size();
    bool startsItem = false;
    if (!node->CollectionKey.empty() && parent != nullptr && !parent->CollectionIds.empty()) {
      const std::int64_t id = CollectionIdSuffix(node->Name.view(), &keyLength);
      const bool directMember =
          id < 0 || parent->CollectionIds.view().find(std::to_string(id) + ";") != std::string_view::npos;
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
      out.emplace_back(buffer);
      AppendListItems(out, buffer, continuation, node->Value.view());
    } else if (node->IsBlock && (node->RawValue.contains('|') || node->RawValue.contains('>'))) {
      buffer.append(": > ");
      out.emplace_back(buffer);
      buffer.assign(continuation);
      buffer.append("  ");
      buffer.append(node->Value.view());
      out.emplace_back(buffer);
    } else {
      buffer.append(": ");
      buffer.append(node->RawValue.view());
      out.emplace_back(buffer);
    }
  }
  out.emplace_back("...");
  lines_ = std::move(out);
  return static_cast<std::int32_t>(lines_.size());
}

std::int32_t TYAMLFile::SaveToFile(const std::string& fileName, bool overwrite) {
  namespace fs = std::filesystem;
  const bool exists = fs::exists(fs::path(fileName));
  if (exists && !overwrite) return -4;
  if (exists) fs::remove(fs::path(fileName));
  Generate();
  const std::string text = JoinLinesCrLf(lines_);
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
  const std::string text = JoinLinesCrLf(lines_);
  WriteFileRecord(stream, fileName_, directory_, text);
  return static_cast<std::int32_t>(text.size());
}

}  // namespace zkv
