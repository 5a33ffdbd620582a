#include "model/yaml_reader.h"

#include <memory>

#include "model/key_compare.h"
#include "model/text_lines.h"

namespace zkv {

namespace {

std::mt19937& IdGenerator() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return generator;
}

// Nine decimal digits, each drawn from 0 to 8 (9 never occurs; a leading 0 may).
std::int32_t DrawCollectionId() {
  std::uniform_int_distribution<int> digit(0, 8);
  std::int32_t id = 0;
  for (int i = 0; i < 9; ++i) id = id * 10 + digit(IdGenerator());
  return id;
}

std::size_t LeadingSpaces(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

// A dash item that holds a mapping: "- key: value", or "- key:" with the value below.
bool IsMappingItem(std::string_view line) {
  if (line.find(": ") != std::string_view::npos) return true;
  const std::string_view t = TrimBlanks(line);
  return t.size() > 2 && t.back() == ':';
}

// Items joined by ","; an item holding a blank, a control character, a double
// quote or a comma is enclosed in double quotes with inner quotes doubled.
std::string DelimitedText(const std::vector<std::string_view>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    const std::string_view item = items[i];
    bool quote = false;
    for (char c : item) {
      if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',') {
        quote = true;
        break;
      }
    }
    if (!quote) {
      out.append(item);
      continue;
    }
    out.push_back('"');
    for (char c : item) {
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  return out;
}

// The value part of a key line opens a block scalar: '|' or '>' first, as
// rule V reads it (one blank taken off, then quotes or a comment decide).
bool OpensBlock(std::string_view valuePart) {
  const std::string_view t = TrimBlanks(valuePart);
  return !t.empty() && (t[0] == '|' || t[0] == '>');
}

}  // namespace

std::string RemoveDoubleQuotes(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c != '"') r.push_back(c);
  }
  return r;
}

void SeedCollectionIds(std::uint32_t seed) { IdGenerator().seed(seed); }

std::int32_t TYAMLReader::Run() {
  keys_.clear();
  sequences_.clear();
  block_ = Block();
  replaceNextDash_ = false;
  TTextLines& lines = file_.lines_;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.starts_with("---") || line.starts_with("...")) continue;  // document markers
    std::size_t indent = LeadingSpaces(line);
    if (indent == line.size()) {
      ReadEmptyLine();
      continue;
    }
    if (block_.open) {
      // A block scalar takes every line deeper than its key, dash lines included.
      if (indent > block_.keyIndent) {
        ReadBlockLine(line, indent);
        continue;
      }
      CloseBlock();
    }
    if (line[indent] == '-') {
      if (!ReadDashLine(i, indent)) continue;
      line = lines[i];
      indent = LeadingSpaces(line);
    }
    if (indent == 0) {
      ReadMarginLine(i);
    } else {
      ReadIndentedLine(i, indent);
    }
  }
  CloseBlock();
  return static_cast<std::int32_t>(file_.roots_.size());
}

TCatYAMLNestedObject* TYAMLReader::NewRoot() {
  return file_.roots_.Append(std::make_unique<TCatYAMLNestedObject>());
}

void TYAMLReader::ReadEmptyLine() {
  if (block_.open) return;
  NewRoot();  // holds the empty line; takes no children and is not written
}

void TYAMLReader::AddPath(TCatYAMLNestedObject* node, const TText& path) {
  node->Path = path;
  file_.pathList_.push_back(path);
}

TCatYAMLCollection* TYAMLReader::NewCollection(TCatYAMLNestedObject* owner, const TText& firstLine) {
  auto collection = std::make_unique<TCatYAMLCollection>();
  collection->Id = DrawCollectionId();
  collection->FirstItemLine = firstLine;
  owner->EditRule().CollectionIds = owner->CollectionIds() + std::to_string(collection->Id) + ";";
  file_.collections_.push_back(std::move(collection));
  return file_.collections_.back().get();
}

void TYAMLReader::ReplaceDash(std::size_t index) {
  std::string line(file_.lines_[index]);
  line[line.find('-')] = ' ';
  file_.lines_.Set(index, line);
}

// A dash line either starts an item of an open sequence of mappings (then its
// dash becomes a blank and the line reads as the item's first key) or is a
// scalar list item that the look-ahead of its key has already taken.
bool TYAMLReader::ReadDashLine(std::size_t index, std::size_t dashColumn) {
  if (replaceNextDash_) {
    replaceNextDash_ = false;
    ReplaceDash(index);
    return true;
  }
  while (!sequences_.empty() && sequences_.back().dashColumn > dashColumn) sequences_.pop_back();
  const std::string_view raw = file_.lines_[index];
  if (!sequences_.empty() && sequences_.back().dashColumn == dashColumn && IsMappingItem(raw)) {
    OpenSequence& sequence = sequences_.back();
    sequence.key = TText(raw);
    sequence.item = NewCollection(sequence.owner, sequence.key);
    ReplaceDash(index);
    return true;
  }
  if (dashColumn == 0) CloseSequences();  // like any other margin line
  return false;
}

void TYAMLReader::ReadBlockLine(std::string_view line, std::size_t indent) {
  // The first line is kept without its indentation, later ones with all of it.
  if (block_.firstLine) {
    block_.text.append(line.substr(indent));
    block_.firstLine = false;
  } else {
    block_.text.append(line);
  }
  block_.text.append("\r\n");
}

void TYAMLReader::CloseBlock() {
  if (block_.open && block_.node != nullptr && !block_.text.empty()) {
    block_.node->Value = block_.node->Value + block_.text;
    block_.node->RawValue = block_.node->RawValue + block_.text;
  }
  block_ = Block();
}

void TYAMLReader::ReadMarginLine(std::size_t index) {
  const std::string_view line = file_.lines_[index];
  if (line[0] == '#') {
    // Comments do not end lists or sequences: only keys do.
    NewRoot()->Comment = TText(line);
    return;
  }
  CloseSequences();
  ReadRootKey(index, line, 0);
}

void TYAMLReader::ReadRootKey(std::size_t index, std::string_view content, std::size_t indent) {
  TCatYAMLNestedObject* root = NewRoot();
  const auto colon = content.find(':');
  std::string_view valuePart = content;
  if (colon != std::string_view::npos) {
    root->Name = content.substr(0, colon);
    valuePart = content.substr(colon + 1);
  }
  root->RuleName = root->Name;
  file_.pathList_.push_back(root->Name);  // a root's own Path stays empty
  if (!root->Name.empty()) {
    // A key root: later indented lines are placed below it.
    keys_.clear();
    keys_.push_back(OpenKey{root, indent, root->Name});
    file_.ProcessMacros(root);
    file_.EvaluateRuleAttributes(root, root->Name.view(), TYAMLFile::AttributeOrder::Read);
  }
  ReadKeyContent(root, valuePart, index, indent);
}

const TYAMLReader::OpenKey* TYAMLReader::ParentFor(std::size_t indent) const {
  for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
    if (it->indent < indent) return &*it;
  }
  return nullptr;
}

void TYAMLReader::JoinCollection(TCatYAMLNestedObject* node, std::size_t indent) {
  if (sequences_.empty() || indent <= sequences_.back().ownerIndent) return;
  OpenSequence& sequence = sequences_.back();
  node->CollectionKey = sequence.key;
  node->InCollection = true;
  sequence.item->Members.push_back(node);
}

void TYAMLReader::ReadIndentedLine(std::size_t index, std::size_t indent) {
  const std::string_view content = file_.lines_[index].substr(indent);

  if (content[0] == '#') {
    const OpenKey* parent = ParentFor(indent);
    if (parent == nullptr) {
      NewRoot()->Comment = TText(content);
      return;
    }
    auto owned = std::make_unique<TCatYAMLNestedObject>();
    TCatYAMLNestedObject* node = owned.get();
    node->Comment = TText(content);
    JoinCollection(node, indent);
    file_.pathList_.push_back(TText::Join(parent->path.view(), ':', node->Comment.view()));
    parent->node->Children.Append(std::move(owned));
    return;
  }

  while (!sequences_.empty() && indent <= sequences_.back().ownerIndent) sequences_.pop_back();
  while (!keys_.empty() && keys_.back().indent >= indent) keys_.pop_back();
  if (keys_.empty()) {
    // Nothing to hang this line on (the text starts indented): it becomes a root.
    CloseSequences();
    ReadRootKey(index, content, indent);
    return;
  }
  if (keys_.size() > kMaxDepth) keys_.resize(kMaxDepth);
  const OpenKey parent = keys_.back();

  auto owned = std::make_unique<TCatYAMLNestedObject>();
  TCatYAMLNestedObject* node = owned.get();
  JoinCollection(node, indent);
  const auto colon = content.find(':');
  std::string_view valuePart = content;
  std::string_view key;
  std::string memberKey;
  if (colon != std::string_view::npos) {
    key = content.substr(0, colon);
    valuePart = content.substr(colon + 1);
    if (node->InCollection && !key.empty()) {
      memberKey = std::string(key) + "(" + std::to_string(sequences_.back().item->Id) + ")";
      key = memberKey;
    }
  }
  parent.node->Children.Append(std::move(owned));
  if (!key.empty()) {
    // The name is the tail of the path and shares its bytes.
    AddPath(node, TText::Join(parent.path.view(), ':', key));
    node->Name = TText::Suffix(node->Path, parent.path.size() + 1);
    node->RuleName = node->Name;
    file_.ProcessMacros(node);
    file_.EvaluateRuleAttributes(node, node->Path.view(), TYAMLFile::AttributeOrder::Read);
    keys_.push_back(OpenKey{node, indent, node->Path});
  }
  ReadKeyContent(node, valuePart, index, indent);
}

void TYAMLReader::ReadKeyContent(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index,
                                 std::size_t indent) {
  ReadInlineList(node, valuePart);
  LookAhead(node, valuePart, index, indent);
  if (!node->IsArray) ReadValue(node, valuePart, indent);
}

void TYAMLReader::ReadInlineList(TCatYAMLNestedObject* node, std::string_view valuePart) {
  const std::size_t start = LeadingSpaces(valuePart);
  if (start >= valuePart.size() || valuePart[start] != '[') return;
  const auto close = valuePart.find(']');
  if (close == std::string_view::npos) return;
  node->Value = valuePart.substr(start + 1, close - start - 1);
  node->IsArray = true;
}

// Looks at the next line for dash items. Blank lines, and comments deeper than
// the key, may stand between a key and its items.
void TYAMLReader::LookAhead(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index,
                            std::size_t indent) {
  TTextLines& lines = file_.lines_;
  if (OpensBlock(valuePart)) return;  // the lines below are the block's text

  auto skippable = [&](std::string_view s) {
    const std::size_t c = LeadingSpaces(s);
    return c == s.size() || (s[c] == '#' && c > indent);
  };
  // Items of one list are the dash lines at the column of its first item.
  auto itemColumn = [&](std::string_view s) -> std::ptrdiff_t {
    const std::size_t c = LeadingSpaces(s);
    if (c == s.size() || s[c] != '-') return -1;
    if (c < indent) return -1;  // left of the key: an item of an enclosing sequence
    return static_cast<std::ptrdiff_t>(c);
  };
  auto nextItem = [&](std::size_t from) {
    while (from < lines.size() && skippable(lines[from])) ++from;
    return from;
  };

  std::size_t j = nextItem(index + 1);
  if (j >= lines.size()) return;
  const std::ptrdiff_t column = itemColumn(lines[j]);
  if (column < 0) return;

  if (IsMappingItem(lines[j])) {
    OpenSequence sequence{node, indent, static_cast<std::size_t>(column), nullptr, TText(lines[j])};
    sequence.item = NewCollection(node, sequence.key);
    sequences_.push_back(sequence);
    replaceNextDash_ = true;
    return;
  }

  std::vector<std::string> items;
  const bool marginKey = indent == 0;
  while (j < lines.size() && itemColumn(lines[j]) == column) {
    const std::string_view item = lines[j].substr(static_cast<std::size_t>(column) + 1);
    items.emplace_back(TrimBlanks(item));
    if (marginKey) lines.Set(j, std::string_view());  // taken: the line now reads as an empty line
    j = nextItem(j + 1);
  }
  std::vector<std::string_view> views(items.begin(), items.end());
  const std::string delimited = DelimitedText(views);
  if (marginKey) {
    node->Value = RemoveDoubleQuotes(TrimBlanks(delimited));
  } else {
    node->Value = RemoveDoubleQuotes(delimited);
    node->RawValue = delimited;
  }
  node->IsArray = true;
}

void TYAMLReader::ReadValue(TCatYAMLNestedObject* node, std::string_view value, std::size_t indent) {
  if (!value.empty() && value[0] == ' ') value.remove_prefix(1);
  if (value.find('"') != std::string_view::npos || value.find('\'') != std::string_view::npos) {
    const auto hash = value.find('#');
    const auto lastQuote = value.rfind('"');
    if (hash != std::string_view::npos && (lastQuote == std::string_view::npos || hash > lastQuote)) {
      node->Comment = value.substr(hash);
      value = value.substr(0, hash);
    }
    const std::string_view trimmed = TrimBlanks(value);
    node->RawValue = trimmed;
    node->Value = RemoveDoubleQuotes(trimmed);
  } else {
    const std::string_view trimmed = TrimBlanks(value);
    const auto hash = value.find('#');
    if (!trimmed.empty() && trimmed[0] == '#') {
      node->Value = TText();
      node->RawValue = TText();
      node->Comment = value;
    } else if (hash != std::string_view::npos) {
      node->Value = TrimBlanks(value.substr(0, hash));
      node->RawValue = value.substr(0, hash);
      node->Comment = value.substr(hash);
    } else {
      node->Value = trimmed;
      node->RawValue = node->Value;
    }
  }
  const std::string_view raw = TrimBlanks(node->RawValue.view());
  if (!raw.empty() && (raw[0] == '|' || raw[0] == '>')) {
    node->IsBlock = true;
    node->Value = TText();
    block_.open = true;
    block_.firstLine = true;
    block_.keyIndent = indent;
    block_.node = node;
  }
}

}  // namespace zkv
