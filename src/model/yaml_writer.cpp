// Writing a TYAMLFile back out: Generate rebuilds Lines from PathList, and the
// two savers write that text to disk or as a file record.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "model/atomic_file_write.h"
#include "model/delimited_text.h"
#include "model/key_compare.h"
#include "model/scalar_writing.h"
#include "model/text_lines.h"
#include "model/yaml_file.h"
#include "model/yaml_reader.h"
#include "model/yaml_writer.h"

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

// Looks paths up like FindNode, in document order: PathList is in document
// order, so neighbours share all but their last segments (the nodes found for
// those are reused), and the node an entry names is normally the next named
// sibling of the one found before it at that level. Taking that sibling first
// keeps repeated keys apart and finds keys that hold a ":" themselves.
class PathWalker {
 public:
  explicit PathWalker(const TCatObjects& roots) : roots_(roots) {}

  // The node `path` names (nullptr if none); `parent` is the node of the level above.
  const TCatYAMLNestedObject* Find(std::string_view path, const TCatYAMLNestedObject*& parent) {
    if (path.empty()) return nullptr;
    const TCatYAMLNestedObject* node = Walk(path, parent, false);
    // A key holding ":" ("v:m" after "v", "b:a" beside "b") can make the
    // quick walk take a wrong turn: then every way of cutting the path is
    // tried, and at last names are matched loosely, as FindNode does.
    if (node == nullptr) {
      found_.clear();
      if (Search(roots_, path)) {
        node = found_.back();
        parent = found_.size() >= 2 ? found_[found_.size() - 2] : nullptr;
      }
    }
    if (node == nullptr) node = Walk(path, parent, true);
    return node;
  }
  // Levels of the node found last (keys may hold ":", so the path's own count can differ).
  std::size_t Depth() const noexcept { return found_.size(); }

 private:
  // Every way of cutting `rest` into names of nested keys, in the order of
  // the keys: found_ holds the chain of the first that names a node not
  // written yet. The quick walk goes on after it, as if it had found it.
  bool Search(const TCatObjects& list, std::string_view rest) {
    const std::size_t level = found_.size();
    const std::size_t untaken = level < cursors_.size() && cursors_[level].list == &list ? cursors_[level].next : 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const TCatYAMLNestedObject* node = list[i];
      const std::string_view name = node->Name.view();
      if (name.empty() || !rest.starts_with(name)) continue;
      bool named = rest.size() == name.size() && i >= untaken;
      found_.push_back(node);
      if (rest.size() > name.size() + 1 && rest[name.size()] == ':') {
        named = Search(node->Children, rest.substr(name.size() + 1));
      }
      if (named) {
        if (cursors_.size() <= level) cursors_.resize(level + 1);
        cursors_[level] = Cursor{&list, i + 1};
        return true;
      }
      found_.pop_back();
    }
    return false;
  }

  // The quick walk: levels the previous path shared are reused, and each
  // level takes the next sibling in document order.
  const TCatYAMLNestedObject* Walk(std::string_view path, const TCatYAMLNestedObject*& parent, bool loose) {
    parent = nullptr;
    std::size_t level = 0;
    std::size_t start = 0;
    // Reuse the levels whose names the previous path shared, all but the last segment.
    while (level < found_.size()) {
      const std::string_view name = found_[level]->Name.view();
      const std::string_view rest = path.substr(start);
      // A segment is never empty: "a:" after "a" names a key "a:", not a child of "a".
      if (rest.size() <= name.size() + 1 || !rest.starts_with(name) || rest[name.size()] != ':') break;
      ++level;
      start += name.size() + 1;
    }
    found_.resize(level);
    const TCatObjects* list = level == 0 ? &roots_ : &found_.back()->Children;
    const TCatYAMLNestedObject* node = nullptr;
    while (start <= path.size()) {
      const std::string_view rest = path.substr(start);
      node = NextSibling(level, list, rest);
      std::size_t length = node != nullptr ? node->Name.size() : 0;
      if (node == nullptr) {
        if (!loose) return nullptr;
        const auto colon = rest.find(':');
        const std::string_view segment = rest.substr(0, colon);
        node = list->FindLoose(segment);
        if (node == nullptr) return nullptr;
        // FindNode's rule: the last segment must equal the key exactly.
        if (colon == std::string_view::npos && node->Name.view() != segment) return nullptr;
        length = segment.size();
      }
      found_.push_back(node);
      list = &node->Children;
      ++level;
      start += length + 1;
    }
    if (found_.size() >= 2) parent = found_[found_.size() - 2];
    return node;
  }

  struct Cursor {
    const TCatObjects* list = nullptr;
    std::size_t next = 0;  // index of the first child not yet taken
  };

  // The next named child of `list` at `level`, when its name is how `rest` begins.
  const TCatYAMLNestedObject* NextSibling(std::size_t level, const TCatObjects* list, std::string_view rest) {
    if (cursors_.size() <= level) cursors_.resize(level + 1);
    Cursor& cursor = cursors_[level];
    if (cursor.list != list) cursor = Cursor{list, 0};
    std::size_t i = cursor.next;
    while (i < list->size() && (*list)[i]->Name.empty()) ++i;
    if (i >= list->size()) return nullptr;
    const TCatYAMLNestedObject* node = (*list)[i];
    const std::string_view name = node->Name.view();
    if (!rest.starts_with(name) || (rest.size() > name.size() && rest[name.size()] != ':')) return nullptr;
    cursor.next = i + 1;
    return node;
  }

  const TCatObjects& roots_;
  std::vector<const TCatYAMLNestedObject*> found_;
  std::vector<Cursor> cursors_;
};

// A text a standard YAML reader takes as written: double quotes with escapes.
// Only for what our own reader cannot be given back (a double quote inside).
std::string YamlQuoted(std::string_view item) {
  std::string buffer = "\"";
  for (char c : item) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      buffer.push_back('\\');
      buffer.push_back(c);
    } else if (u < ' ') {
      static const char kHex[] = "0123456789abcdef";
      buffer.append("\\x");
      buffer.push_back(kHex[u >> 4]);
      buffer.push_back(kHex[u & 15]);
    } else {
      buffer.push_back(c);
    }
  }
  buffer.push_back('"');
  return buffer;
}

void AppendItem(std::string& buffer, std::string_view item) {
  buffer.append(TokenFor(item, TScalarPlace::DashItem).value_or(std::string(item)));
}

void AppendListItems(TTextLines& lines, std::string& buffer, std::string_view indentation, std::string_view value) {
  for (const std::string& item : SplitDelimited(value)) {
    buffer.assign(indentation);
    buffer.append(item.empty() ? "-" : "- ");
    AppendItem(buffer, item);
    lines.push_back(buffer);
  }
}

// " # comment" after what the line holds so far; a "#" must follow a blank.
void AppendComment(std::string& buffer, const TText& comment) {
  if (comment.empty()) return;
  if (!buffer.empty() && buffer.back() != ' ' && buffer.back() != '\t') buffer.push_back(' ');
  buffer.append(comment.view());
}

// Returns whether the lines end with an item opener, whose item the next entry continues.
bool AppendKeptLines(TTextLines& lines, std::string& buffer, const std::vector<TCatKeptLine>& kept) {
  bool opener = false;
  for (const TCatKeptLine& k : kept) {
    switch (k.kind) {
      case TCatKeptLine::Kind::Blank:  // blank lines and comments leave an opened item open
        lines.push_back(std::string_view());
        break;
      case TCatKeptLine::Kind::Verbatim:
        opener = false;
        lines.push_back(k.Text.view());
        break;
      case TCatKeptLine::Kind::ItemOpener:
      case TCatKeptLine::Kind::Item:
      case TCatKeptLine::Kind::Comment:
        if (k.kind != TCatKeptLine::Kind::Comment) opener = k.kind == TCatKeptLine::Kind::ItemOpener;
        buffer.assign(2 * static_cast<std::size_t>(std::max(k.Level, 0)), ' ');
        buffer.append(k.Text.view());
        lines.push_back(buffer);
        break;
    }
  }
  return opener;
}

// A block scalar: its header as read ("|", ">-", "|2") and its lines relative
// to the block's indentation, each under the key by one more unit, or by as
// many columns as the header's indentation indicator says.
void AppendBlock(TTextLines& lines, std::string& buffer, std::string_view continuation, std::string_view raw) {
  const std::size_t headerEnd = raw.find("\r\n");
  const std::size_t indicator = BlockIndentIndicator(raw.substr(0, headerEnd));
  const std::size_t step = indicator > 0 ? indicator : 2;
  std::size_t start = headerEnd + 2;
  while (start < raw.size()) {
    auto end = raw.find("\r\n", start);
    if (end == std::string_view::npos) end = raw.size();
    const std::string_view line = raw.substr(start, end - start);
    buffer.clear();
    if (!line.empty()) {
      buffer.assign(continuation);
      buffer.append(step, ' ');
      buffer.append(line);
    }
    lines.push_back(buffer);
    start = end + 2;
  }
}

}  // namespace

std::string ScalarAsWritten(std::string_view value, TScalarPlace place) {
  // Nothing after "key:" reads as null, not as the empty text typed.
  if (value.empty()) return "\"\"";
  return WrittenScalar(value, place).value_or(YamlQuoted(value));
}

std::string ArrayItemsText(std::string_view rawValue) {
  if (TrimSpaces(rawValue).empty()) return std::string();
  std::vector<std::string> items = SplitDelimited(rawValue);
  for (std::string& item : items) item = RemoveDoubleQuotes(item);
  return JoinDelimited(items);
}

std::string ArrayRawValue(std::string_view itemsText) {
  std::vector<std::string> items = SplitDelimitedWords(itemsText);
  for (std::string& item : items) item = ScalarAsWritten(item, TScalarPlace::DashItem);
  return JoinDelimited(items);
}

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
  // The ids of the sequences each owner opened, read once from its CollectionIds.
  std::unordered_map<const TCatYAMLNestedObject*, std::unordered_set<std::int64_t>> ownedIds;
  auto ownsItem = [&](const TCatYAMLNestedObject* owner, std::int64_t id) {
    auto [it, added] = ownedIds.try_emplace(owner);
    if (added) {
      const std::string_view ids = owner->CollectionIds().view();
      std::int64_t value = 0;
      for (char c : ids) {
        if (c == ';') {
          it->second.insert(value);
          value = 0;
        } else if (c >= '0' && c <= '9') {
          value = value * 10 + (c - '0');
        }
      }
    }
    return it->second.count(id) > 0;
  };
  std::string buffer;
  std::string indentation;
  std::string continuation;
  bool itemOpened = false;

  for (const TText& path : pathList_) {
    // A comment's entry ("parent:# text", where the text may hold ":"; no
    // key holds ":#"): comments come with the entry that follows them.
    if (path.view().find(":#") != std::string_view::npos) continue;
    const TCatYAMLNestedObject* parent = nullptr;
    const TCatYAMLNestedObject* node = walker.Find(path.view(), parent);
    if (node == nullptr) continue;
    const std::size_t depth = walker.Depth();
    if (node->HasRuleData() && !node->Leading().empty()) {
      itemOpened = AppendKeptLines(out, buffer, node->Leading());
    }

    // "- " marks the first key of a sequence item: a direct member of the
    // item's owner whose item differs from the one its owner wrote last.
    std::size_t keyLength = node->Name.size();
    bool startsItem = false;
    if (!node->CollectionKey.empty() && parent != nullptr && !parent->CollectionIds().empty()) {
      const std::int64_t id = CollectionIdSuffix(node->Name.view(), &keyLength);
      const bool directMember = id < 0 || ownsItem(parent, id);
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
    // An item opened by a line of its own ("- &anchor") needs no dash here.
    if (itemOpened) startsItem = false;
    itemOpened = false;

    continuation.assign(2 * (depth - 1), ' ');
    indentation = continuation;
    if (startsItem && depth >= 2) indentation.replace(indentation.size() - 2, 2, "- ");
    const std::string_view key = node->Name.view().substr(0, keyLength);

    buffer.assign(indentation);
    buffer.append(key);
    const std::string_view raw = node->RawValue.view();
    if (node->IsArray) {
      const std::string_view items = raw.empty() ? node->Value.view() : raw;
      if (items.empty()) {
        buffer.append(": []");
        AppendComment(buffer, node->Comment);
        out.push_back(buffer);
      } else {
        buffer.append(":");
        AppendComment(buffer, node->Comment);
        out.push_back(buffer);
        AppendListItems(out, buffer, continuation, items);
      }
    } else if (node->IsBlock && !raw.empty() && (raw[0] == '|' || raw[0] == '>') &&
               raw.find("\r\n") != std::string_view::npos) {
      buffer.append(": ");
      buffer.append(raw.substr(0, raw.find("\r\n")));
      AppendComment(buffer, node->Comment);
      out.push_back(buffer);
      AppendBlock(out, buffer, continuation, raw);
    } else {
      buffer.append(": ");
      buffer.append(raw);
      AppendComment(buffer, node->Comment);
      out.push_back(buffer);
    }
  }
  AppendKeptLines(out, buffer, trailing_);
  out.push_back("...");
  lines_ = std::move(out);
  return static_cast<std::int32_t>(lines_.size());
}

std::int32_t TYAMLFile::SaveToFile(const std::string& fileName, bool overwrite) {
  namespace fs = std::filesystem;
  if (!overwrite && fs::exists(fs::path(fileName))) return -4;
  Generate();
  // The old file is replaced only once the new text is wholly on disk.
  std::error_code error;
  const std::string text = lines_.TerminatedByCrLf();
  // A file read from bytes is written back in their encoding.
  if (WriteFileAtomically(fs::path(fileName), source_.Kept() ? source_.Encoded(text) : text, &error)) {
    throw std::system_error(error, "cannot write " + fileName);
  }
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

std::int32_t TYAMLFile::AppendRecord(std::string& out) const {
  const std::size_t length = lines_.TerminatedByCrLfSize();
  AppendFileRecordHeader(out, fileName_, directory_, length);
  lines_.AppendTerminatedByCrLf(out);
  return static_cast<std::int32_t>(length);
}

std::size_t TYAMLFile::RecordSize() const noexcept { return FileRecordHeader::kSize + lines_.TerminatedByCrLfSize(); }

}  // namespace zkv
