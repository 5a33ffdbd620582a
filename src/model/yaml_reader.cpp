#include "model/yaml_reader.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "model/delimited_text.h"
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

void SetSourceLine(TCatYAMLNestedObject* node, std::size_t index) {
  // Beyond the field's range a node counts as added: such a file is saved
  // as generated once edited.
  if (index < TCatYAMLNestedObject::kMaxSourceLine) node->SourceLine = static_cast<std::uint32_t>(index + 1) & TCatYAMLNestedObject::kMaxSourceLine;
}

std::size_t LeadingSpaces(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A line that is exactly "---" or "...", or one followed by a blank and a comment.
bool IsDocumentMarker(std::string_view line) {
  if (!line.starts_with("---") && !line.starts_with("...")) return false;
  const std::string_view rest = line.substr(3);
  if (rest.empty()) return true;
  if (!IsBlank(rest[0])) return false;
  const std::string_view t = TrimBlanks(rest);
  return t.empty() || t[0] == '#';
}

// A line the reader passes over as it does in its main loop: spaces only
// (indentation is spaces), or a comment.
bool IsBlankOrComment(std::string_view line) {
  const std::size_t c = LeadingSpaces(line);
  return c == line.size() || line[c] == '#';
}

// A sequence item: "-" followed by a blank or the end of the line.
bool IsDashItem(std::string_view line, std::size_t column) {
  return column < line.size() && line[column] == '-' && (column + 1 == line.size() || IsBlank(line[column + 1]));
}

// The text of an item after its dash, without blanks around it.
std::string_view ItemContent(std::string_view line, std::size_t column) { return TrimBlanks(line.substr(column + 1)); }

}  // namespace

std::size_t QuoteEnd(std::string_view s, std::size_t open) noexcept {
  const char q = s[open];
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    if (q == '"' && s[i] == '\\') {
      ++i;
    } else if (s[i] == q) {
      if (q == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
        ++i;
        continue;
      }
      return i;
    }
  }
  return std::string_view::npos;
}

namespace {

// An item whose content is a mapping: "- key: value", or "- key:" with the value below.
bool IsMappingItem(std::string_view content) {
  return !content.empty() && content[0] != '-' && KeyColon(content) != std::string_view::npos;
}

// Only an anchor and/or a tag ("&a", "!t", "&a !!map"): the node's content follows on the next lines.
bool IsPropertiesOnly(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  if (t.empty()) return false;
  bool tokenStart = true;
  for (char c : t) {
    if (IsBlank(c)) {
      tokenStart = true;
    } else if (tokenStart) {
      if (c != '&' && c != '!') return false;
      tokenStart = false;
    }
  }
  return true;
}

// A scalar that a dash item line carries as it stands: not a mapping, not
// properties waiting for content below, no block header, no comment sign.
bool FitsDashItem(std::string_view content) {
  return !IsMappingItem(content) && !IsPropertiesOnly(content) &&
         (content.empty() || (content[0] != '|' && content[0] != '>' && content[0] != '#'));
}

// Without the spaces and tabs around it: control characters are text that
// the file must get back.
std::string_view TrimSpacesAndTabs(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The value of a line without its comment and blanks.
std::string_view WithoutComment(std::string_view value) {
  const std::size_t hash = CommentStart(value);
  return TrimBlanks(hash == std::string_view::npos ? value : value.substr(0, hash));
}

// The items of a flow sequence's inside ("a, [b, c], 'd,e'"), split at the
// commas that stand outside quotes and nested brackets.
std::vector<std::string_view> FlowItems(std::string_view inner) {
  std::vector<std::string_view> items;
  if (TrimBlanks(inner).empty()) return items;
  std::size_t start = 0;
  int nesting = 0;
  for (std::size_t i = 0; i <= inner.size(); ++i) {
    if (i == inner.size() || (inner[i] == ',' && nesting == 0)) {
      items.push_back(TrimBlanks(inner.substr(start, i - start)));
      start = i + 1;
      continue;
    }
    const char c = inner[i];
    if ((c == '"' || c == '\'') && (i == start || TrimBlanks(inner.substr(start, i - start)).empty())) {
      const std::size_t close = QuoteEnd(inner, i);
      if (close != std::string_view::npos) i = close;
    } else if (c == '[' || c == '{') {
      ++nesting;
    } else if ((c == ']' || c == '}') && nesting > 0) {
      --nesting;
    }
  }
  // "[a, b,]": a trailing comma adds no item.
  if (!items.empty() && items.back().empty()) items.pop_back();
  return items;
}

// The "]" that closes the flow sequence opened at `open`, or npos.
std::size_t FlowEnd(std::string_view s, std::size_t open) {
  int nesting = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      if (i > 0 && !IsBlank(s[i - 1]) && s[i - 1] != '[' && s[i - 1] != '{' && s[i - 1] != ',') continue;
      const std::size_t close = QuoteEnd(s, i);
      if (close == std::string_view::npos) return close;
      i = close;
    } else if (c == '[' || c == '{') {
      ++nesting;
    } else if (c == ']' || c == '}') {
      if (--nesting == 0) return c == ']' ? i : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// The value part of a key line opens a block scalar: '|' or '>' first.
bool OpensBlock(std::string_view valuePart) {
  const std::string_view t = TrimBlanks(valuePart);
  return !t.empty() && (t[0] == '|' || t[0] == '>');
}

}  // namespace

bool BlockHeaderKeeps(std::string_view header) noexcept {
  for (char c : header.substr(header.empty() ? 0 : 1)) {
    if (c == '+') return true;
    if (c != '-' && (c < '1' || c > '9')) break;
  }
  return false;
}

std::size_t BlockIndentIndicator(std::string_view header) noexcept {
  if (header.empty()) return 0;
  for (char c : header.substr(1)) {
    if (c >= '1' && c <= '9') return static_cast<std::size_t>(c - '0');
    if (c != '+' && c != '-') break;
  }
  return 0;
}

std::string RemoveDoubleQuotes(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c != '"') r.push_back(c);
  }
  return r;
}

void SeedCollectionIds(std::uint32_t seed) { IdGenerator().seed(seed); }

namespace {

// A key holding ":#" could not be told from a comment's entry in a path
// ("parent:# text"), and the writer would pass it over: such a line is not
// read as a key but kept as it stands.
// A line that starts with ":" holds no key either.
std::size_t UnlessCommentLike(std::string_view content, std::size_t colon) noexcept {
  if (colon == 0 || (colon != std::string_view::npos && content.substr(0, colon).find(":#") != std::string_view::npos)) {
    return std::string_view::npos;
  }
  return colon;
}

}  // namespace

std::size_t KeyColon(std::string_view content) noexcept {
  if (content.empty() || content[0] == '[' || content[0] == '{' || content[0] == '#') return std::string_view::npos;
  std::size_t from = 0;
  if (content[0] == '"' || content[0] == '\'') {
    // A quoted key: its ":" follows the closing quote; a quoted text without one is a scalar.
    const std::size_t close = QuoteEnd(content, 0);
    if (close == std::string_view::npos) return std::string_view::npos;
    std::size_t i = close + 1;
    while (i < content.size() && IsBlank(content[i])) ++i;
    if (i < content.size() && content[i] == ':' && (i + 1 == content.size() || IsBlank(content[i + 1]))) {
      return UnlessCommentLike(content, i);
    }
    return std::string_view::npos;
  }
  for (std::size_t i = from; i < content.size(); ++i) {
    if (content[i] == '#' && i > 0 && IsBlank(content[i - 1])) return std::string_view::npos;  // a comment
    if (content[i] == ':' && (i + 1 == content.size() || IsBlank(content[i + 1]))) return UnlessCommentLike(content, i);
  }
  return std::string_view::npos;
}

std::size_t CommentStart(std::string_view value) noexcept {
  std::size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  if (i == value.size()) return std::string_view::npos;
  if (value[i] == '#') return i;
  if (value[i] == '"' || value[i] == '\'') {
    const std::size_t close = QuoteEnd(value, i);
    if (close == std::string_view::npos) return std::string_view::npos;
    i = close;
  } else if (value[i] == '[' || value[i] == '{') {
    // Quotes inside a flow collection hide a "#" too.
    for (; i < value.size(); ++i) {
      const char c = value[i];
      if ((c == '"' || c == '\'') && (IsBlank(value[i - 1]) || value[i - 1] == '[' || value[i - 1] == '{' ||
                                      value[i - 1] == ',')) {
        const std::size_t close = QuoteEnd(value, i);
        if (close == std::string_view::npos) return std::string_view::npos;
        i = close;
      } else if (c == '#' && IsBlank(value[i - 1])) {
        return i;
      }
    }
    return std::string_view::npos;
  }
  for (++i; i < value.size(); ++i) {
    if (value[i] == '#' && IsBlank(value[i - 1])) return i;
  }
  return std::string_view::npos;
}

std::int32_t TYAMLReader::Run() {
  keys_.clear();
  sequences_.clear();
  block_ = Block();
  kept_.clear();
  keptColumn_ = -1;
  keptShift_ = 0;
  keptFloor_ = 0;
  TTextLines& lines = file_.lines_;
  taken_.assign(lines.size(), 0);
  leftmostAfter_.clear();

  // Document markers before the first content line, and an end marker after
  // the last, are the file's frame, which the writer writes itself; any other
  // one starts a further document and is kept.
  std::size_t firstContent = lines.size();
  std::size_t lastContent = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view t = TrimBlanks(lines[i]);
    if (t.empty() || t[0] == '#' || IsDocumentMarker(lines[i])) continue;
    if (firstContent == lines.size()) firstContent = i;
    lastContent = i;
  }

  MoveDocumentsToMargin();

  // Looked at every few thousand lines: a clock read per line would cost more than the line.
  constexpr std::size_t kDeadlineStride = 4096;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kDeadlineStride == 0 && file_.loadBudget_ != nullptr && !file_.loadBudget_->TimeLeft()) break;
    if (taken_[i]) {
      if (lines[i].empty()) ReadEmptyLine();  // a margin item line, emptied when its list took it
      continue;
    }
    std::string_view line = lines[i];
    std::size_t indent = LeadingSpaces(line);
    const bool blank = indent == line.size();
    if (block_.open) {
      // A block scalar takes every line deeper than its key, but for a
      // comment left of its text, which ends it as YAML has it. Blank lines
      // belong to it only when more text follows (or its header keeps them).
      // A line of blanks beyond the text's indentation holds text (blanks).
      if (blank && !block_.keep && (block_.base == 0 || line.size() <= block_.base)) {
        block_.blanks.push_back(i);
        continue;
      }
      const bool endingComment = block_.base > 0 && indent < block_.base && line[indent] == '#';
      if (blank || (indent > block_.keyIndent && !endingComment)) {
        for (std::size_t b : block_.blanks) ReadBlockLine(lines[b], lines[b].size());
        block_.blanks.clear();
        ReadBlockLine(line, indent);
        continue;
      }
      if (endingComment) {
        commentAfterBlock_ = i;
        commentAfterBlockKey_ = block_.node;
      }
      EndBlock();
    }
    if (IsDocumentMarker(line)) {
      if (i > firstContent && (i < lastContent || line.starts_with("---"))) {
        CloseSequences();
        keys_.clear();
        keptColumn_ = -1;
        keptShift_ = 0;
        keptFloor_ = 0;
        KeepVerbatim(i);
      }
      continue;
    }
    if (blank) {
      ReadEmptyLine();
      Keep(TCatKeptLine::Kind::Blank, 0, std::string_view());
      continue;
    }
    if (keptColumn_ >= 0) {
      // After a kept item, a dash line its sequence takes is the next item.
      const bool nextItem = keptFloor_ > 0 && IsDashItem(line, indent) && !sequences_.empty() &&
                            indent <= sequences_.back().dashColumn;
      if (static_cast<std::ptrdiff_t>(indent) > keptColumn_ && !nextItem) {
        KeepVerbatim(i, keptShift_, keptFloor_);
        continue;
      }
      keptColumn_ = -1;
      keptShift_ = 0;
      keptFloor_ = 0;
    }
    if (line[indent] == '#') {
      ReadComment(i, indent);
      continue;
    }
    if (IsDashItem(line, indent)) {
      const DashLine read = ReadDashLine(i, indent);
      if (read == DashLine::Taken) continue;
      if (read == DashLine::NotInSequence) {
        // No list above takes it (a sequence at the root, an item under a
        // scalar): kept as it stands, with the lines that continue it.
        if (indent == 0) NewRoot();
        KeepVerbatim(i);
        keptColumn_ = static_cast<std::ptrdiff_t>(indent);
        keptShift_ = 0;
        keptFloor_ = 0;
        continue;
      }
      line = lines[i];
      indent = LeadingSpaces(line);
    }
    if (indent == 0) {
      ReadMarginLine(i);
    } else {
      ReadIndentedLine(i, indent);
    }
  }
  EndBlock();
  CloseSequences();
  file_.trailing_ = std::move(kept_);
  kept_.clear();
  return static_cast<std::int32_t>(file_.roots_.size());
}

void TYAMLReader::MoveDocumentsToMargin() {
  // A document whose every line is indented is the same mapping at the
  // margin, where the writer puts it: read it there, so that the lines it
  // keeps as they stand keep their place relative to its keys.
  TTextLines& lines = file_.lines_;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = start;
    std::size_t leftmost = std::numeric_limits<std::size_t>::max();
    bool markerInside = false;  // an indented "---" would become a marker at the margin
    for (; end < lines.size() && !IsDocumentMarker(lines[end]); ++end) {
      const std::string_view line = lines[end];
      if (leftmost == 0 || line.empty() || line[0] != ' ') {
        if (!line.empty() && line[0] != '#') leftmost = 0;  // the usual case: nothing to move
        continue;
      }
      const std::size_t c = LeadingSpaces(line);
      if (c < line.size() && line[c] != '#') leftmost = std::min(leftmost, c);
      markerInside = markerInside || IsDocumentMarker(line.substr(c));
    }
    if (leftmost != std::numeric_limits<std::size_t>::max() && leftmost > 0 && !markerInside) {
      for (std::size_t i = start; i < end; ++i) {
        const std::string_view line = lines[i];
        lines.Set(i, line.substr(std::min(LeadingSpaces(line), leftmost)));
      }
    }
    start = end + 1;
  }
}

std::size_t TYAMLReader::LeftmostColumnAfter(std::size_t index) {
  const TTextLines& lines = file_.lines_;
  if (leftmostAfter_.empty()) {
    // Computed once, from the end: the smallest indentation of the content
    // lines after each line, up to the next document marker.
    leftmostAfter_.assign(lines.size(), std::numeric_limits<std::size_t>::max());
    std::size_t leftmost = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = lines.size(); i-- > 0;) {
      leftmostAfter_[i] = leftmost;
      const std::string_view line = lines[i];
      const std::size_t c = LeadingSpaces(line);
      if (IsDocumentMarker(line)) {
        leftmost = std::numeric_limits<std::size_t>::max();
      } else if (c < line.size() && line[c] != '#') {
        leftmost = std::min(leftmost, c);
      }
    }
  }
  return leftmostAfter_[index];
}

TCatYAMLNestedObject* TYAMLReader::NewRoot() {
  return file_.roots_.Append(std::make_unique<TCatYAMLNestedObject>());
}

void TYAMLReader::Keep(TCatKeptLine::Kind kind, std::int32_t level, std::string_view text) {
  kept_.push_back(TCatKeptLine{kind, level, TText(text)});
}

void TYAMLReader::KeepVerbatim(std::size_t index, std::ptrdiff_t shift, std::ptrdiff_t floor) {
  const std::string_view line = file_.lines_[index];
  const std::ptrdiff_t indent = static_cast<std::ptrdiff_t>(LeadingSpaces(line));
  if (shift != 0 || floor > indent) {
    const std::size_t moved = static_cast<std::size_t>(std::max(indent + shift, floor));
    std::string text(moved, ' ');
    text.append(line.substr(static_cast<std::size_t>(indent)));
    Keep(TCatKeptLine::Kind::Verbatim, 0, text);
  } else {
    Keep(TCatKeptLine::Kind::Verbatim, 0, line);
  }
  file_.keptLines_.push_back(static_cast<std::int32_t>(index + 1));
}

void TYAMLReader::TakeKept(TCatYAMLNestedObject* node) {
  if (kept_.empty()) return;
  node->EditRule().Leading = std::move(kept_);
  kept_.clear();
}

void TYAMLReader::ReadEmptyLine() {
  NewRoot();  // holds the empty line; takes no children
}

void TYAMLReader::AddPath(TCatYAMLNestedObject* node, const TText& path) {
  node->Path = path;
  file_.pathList_.push_back(path);
}

TCatYAMLCollection* TYAMLReader::NewCollection(OpenSequence& sequence, const TText& firstLine) {
  auto collection = std::make_unique<TCatYAMLCollection>();
  collection->Id = DrawCollectionId();
  collection->FirstItemLine = firstLine;
  sequence.ids.append(std::to_string(collection->Id));
  sequence.ids.push_back(';');
  file_.collections_.push_back(std::move(collection));
  sequence.key = firstLine;
  sequence.item = file_.collections_.back().get();
  return sequence.item;
}

// The owner learns the ids of its items once, when the sequence closes: added
// one by one they would copy the growing list once per item.
void TYAMLReader::CloseSequence() {
  OpenSequence& sequence = sequences_.back();
  if (!sequence.ids.empty()) {
    sequence.owner->EditRule().CollectionIds = sequence.owner->CollectionIds() + sequence.ids;
  }
  sequences_.pop_back();
}

void TYAMLReader::ReplaceDash(std::size_t index) {
  std::string line(file_.lines_[index]);
  line[line.find('-')] = ' ';
  file_.lines_.Set(index, line);
}

// A dash line at the column of an open sequence of mappings either starts an
// item (a mapping item's dash becomes a blank and the line reads as the item's
// first key; an item holding only an anchor or a tag opens an item whose keys
// follow), or is a scalar item the model keeps as a line of its own.
TYAMLReader::DashLine TYAMLReader::ReadDashLine(std::size_t index, std::size_t dashColumn) {
  while (!sequences_.empty() && sequences_.back().dashColumn > dashColumn) {
    // Left of the items but not of their owner: still an item of that
    // sequence (the writer puts every item at one column).
    if (dashColumn >= sequences_.back().ownerIndent) {
      sequences_.back().dashColumn = dashColumn;
      break;
    }
    CloseSequence();
  }
  if (sequences_.empty() || sequences_.back().dashColumn != dashColumn) {
    if (dashColumn == 0) CloseSequences();
    return DashLine::NotInSequence;
  }
  OpenSequence& sequence = sequences_.back();
  // A new item ends the keys of the one before, wherever they stood.
  while (!keys_.empty() && keys_.back().indent > sequence.ownerIndent) keys_.pop_back();
  const std::string_view raw = file_.lines_[index];
  const std::string_view content = ItemContent(raw, dashColumn);
  const std::int32_t level = sequence.ownerDepth - 1;
  if (IsMappingItem(content)) {
    NewCollection(sequence, TText(raw));
    ReplaceDash(index);
    return DashLine::Rewritten;
  }
  const std::string_view itemText = TrimBlanks(raw.substr(dashColumn));
  if (IsPropertiesOnly(WithoutComment(content)) || WithoutComment(content).empty()) {
    // The item's keys, if any, stand on the following deeper lines.
    std::size_t next = index + 1;
    TTextLines& lines = file_.lines_;
    while (next < lines.size() && IsBlankOrComment(lines[next])) ++next;
    // Keys right of the owner belong to the item: the writer puts the item's
    // dash at the owner's column and its keys deeper.
    const bool keysBelow = next < lines.size() && LeadingSpaces(lines[next]) > sequence.ownerIndent &&
                           !IsDashItem(lines[next], LeadingSpaces(lines[next])) &&
                           KeyColon(lines[next].substr(LeadingSpaces(lines[next]))) != std::string_view::npos;
    if (keysBelow) {
      NewCollection(sequence, TText(raw));
      Keep(TCatKeptLine::Kind::ItemOpener, level, itemText);
      return DashLine::Taken;
    }
  }
  Keep(TCatKeptLine::Kind::Item, level, itemText);
  // A multi-line item keeps its other lines: every line right of the
  // sequence's owner up to the next item (the writer puts the items at the
  // owner's column, so that is what reads as the item's text once written),
  // moved with the item and kept right of it.
  const std::ptrdiff_t itemColumn = 2 * static_cast<std::ptrdiff_t>(std::max(level, 0));
  keptColumn_ = static_cast<std::ptrdiff_t>(sequence.ownerIndent);
  keptShift_ = itemColumn - static_cast<std::ptrdiff_t>(dashColumn);
  keptFloor_ = itemColumn + 1;
  return DashLine::Taken;
}

void TYAMLReader::ReadBlockLine(std::string_view line, std::size_t indent) {
  // Lines are kept relative to the block's indentation, blank lines included,
  // so the block can be indented anew as a whole.
  if (indent == line.size()) {
    if (block_.base > 0 && line.size() > block_.base) block_.text.append(line.substr(block_.base));
  } else {
    if (block_.base == 0) block_.base = indent;
    block_.text.append(line.substr(std::min(block_.base, indent)));
  }
  block_.text.append("\r\n");
}

void TYAMLReader::CloseBlock() {
  if (block_.open && block_.node != nullptr) {
    block_.node->Value = block_.text;
    block_.node->RawValue = block_.node->RawValue + "\r\n" + block_.text;
  }
  block_ = Block();
}

void TYAMLReader::EndBlock() {
  const std::size_t blanks = block_.blanks.size();
  CloseBlock();
  for (std::size_t i = 0; i < blanks; ++i) {
    ReadEmptyLine();
    Keep(TCatKeptLine::Kind::Blank, 0, std::string_view());
  }
}

void TYAMLReader::ReadComment(std::size_t index, std::size_t indent) {
  const std::string_view content = file_.lines_[index].substr(indent);
  const OpenKey* parent = indent == 0 ? nullptr : ParentFor(indent);
  std::int32_t level = parent == nullptr ? 0 : parent->depth;
  // A comment that ends a block is written at its key's column, not in the block's text.
  if (parent != nullptr && index == commentAfterBlock_ && parent->node == commentAfterBlockKey_) --level;
  Keep(TCatKeptLine::Kind::Comment, level, content);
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
}

void TYAMLReader::ReadMarginLine(std::size_t index) {
  CloseSequences();
  ReadRootKey(index, file_.lines_[index], 0);
}

void TYAMLReader::ReadRootKey(std::size_t index, std::string_view content, std::size_t indent) {
  const auto colon = KeyColon(content);
  if (colon == std::string_view::npos || colon == 0) {
    // A scalar or a flow collection at the root: not a layout of ours.
    NewRoot();
    KeepVerbatim(index);
    keptColumn_ = static_cast<std::ptrdiff_t>(indent);
    keptShift_ = 0;
    keptFloor_ = 0;
    keys_.clear();
    return;
  }
  TCatYAMLNestedObject* root = NewRoot();
  SetSourceLine(root, index);
  root->Name = content.substr(0, colon);
  const std::string_view valuePart = content.substr(colon + 1);
  root->RuleName = root->Name;
  file_.pathList_.push_back(root->Name);  // a root's own Path stays empty
  TakeKept(root);
  // A key root: later indented lines are placed below it.
  keys_.clear();
  keys_.push_back(OpenKey{root, indent, root->Name, 1});
  file_.ProcessMacros(root);
  file_.EvaluateRuleAttributes(root, root->Name.view(), TYAMLFile::AttributeOrder::Read);
  ReadKeyContent(root, valuePart, index, indent, 1);
}

const TYAMLReader::OpenKey* TYAMLReader::ParentFor(std::size_t indent) const {
  for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
    if (it->indent < indent) return &*it;
  }
  return nullptr;
}

void TYAMLReader::JoinCollection(TCatYAMLNestedObject* node, std::size_t indent) {
  if (sequences_.empty() || indent <= sequences_.back().ownerIndent || sequences_.back().item == nullptr) return;
  OpenSequence& sequence = sequences_.back();
  node->CollectionKey = sequence.key;
  node->InCollection = true;
  sequence.item->Members.push_back(node);
}

void TYAMLReader::ReadIndentedLine(std::size_t index, std::size_t indent) {
  const std::string_view content = file_.lines_[index].substr(indent);
  const auto colon = KeyColon(content);
  if (colon == std::string_view::npos || colon == 0) {
    // No key: the rest of a scalar or flow collection that spans lines, or
    // other text the model cannot hold. Kept as it stands.
    KeepVerbatim(index);
    keptColumn_ = static_cast<std::ptrdiff_t>(indent);
    keptShift_ = 0;
    keptFloor_ = 0;
    return;
  }

  while (!sequences_.empty() && indent <= sequences_.back().ownerIndent) CloseSequence();
  while (!keys_.empty() && keys_.back().indent >= indent) keys_.pop_back();
  if (keys_.empty()) {
    // Nothing to hang this line on (the text starts indented): it becomes a
    // root, which the writer puts at the margin. Where a later line of the
    // document stands left of it, that line would then read as its child or
    // item: the text is not YAML, and this line is kept as it stands.
    CloseSequences();
    if (LeftmostColumnAfter(index) < indent) {
      NewRoot();
      KeepVerbatim(index);
      keptColumn_ = static_cast<std::ptrdiff_t>(indent);
      keptShift_ = 0;
      keptFloor_ = 0;
      return;
    }
    ReadRootKey(index, content, indent);
    return;
  }
  if (keys_.size() > kMaxDepth) keys_.resize(kMaxDepth);
  const OpenKey parent = keys_.back();

  auto owned = std::make_unique<TCatYAMLNestedObject>();
  TCatYAMLNestedObject* node = owned.get();
  SetSourceLine(node, index);
  JoinCollection(node, indent);
  const std::string_view valuePart = content.substr(colon + 1);
  std::string_view key = content.substr(0, colon);
  std::string memberKey;
  if (node->InCollection) {
    memberKey = std::string(key) + "(" + std::to_string(sequences_.back().item->Id) + ")";
    key = memberKey;
  }
  parent.node->Children.Append(std::move(owned));
  // The name is the tail of the path and shares its bytes.
  AddPath(node, TText::Join(parent.path.view(), ':', key));
  node->Name = TText::Suffix(node->Path, parent.path.size() + 1);
  node->RuleName = node->Name;
  TakeKept(node);
  file_.ProcessMacros(node);
  file_.EvaluateRuleAttributes(node, node->Path.view(), TYAMLFile::AttributeOrder::Read);
  keys_.push_back(OpenKey{node, indent, node->Path, parent.depth + 1});
  ReadKeyContent(node, valuePart, index, indent, parent.depth + 1);
}

void TYAMLReader::ReadKeyContent(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index,
                                 std::size_t indent, std::int32_t depth) {
  ReadInlineList(node, valuePart, index, indent);
  if (!node->IsArray) LookAhead(node, valuePart, index, indent, depth);
  if (!node->IsArray) {
    ReadValue(node, valuePart, indent);
  } else {
    const std::size_t hash = CommentStart(valuePart);
    if (hash != std::string_view::npos) node->Comment = valuePart.substr(hash);
  }
}

// "[a, b]" on the key's line: Value is the text between the brackets, and
// RawValue the items as a delimited text, which the writer writes as items.
void TYAMLReader::ReadInlineList(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index,
                                 std::size_t indent) {
  std::size_t start = 0;
  while (start < valuePart.size() && IsBlank(valuePart[start])) ++start;
  if (start >= valuePart.size() || valuePart[start] != '[') return;
  const std::size_t close = FlowEnd(valuePart, start);
  if (close == std::string_view::npos) return;
  // Anything but a comment after the "]" makes the value a text of its own.
  const std::string_view after = TrimBlanks(valuePart.substr(close + 1));
  if (!after.empty() && after[0] != '#') return;
  const std::string_view inner = valuePart.substr(start + 1, close - start - 1);
  // The writer writes the items as dash lines: each must read back as one,
  // and a deeper line or a dash line below (not YAML after a flow list)
  // would continue or join them.
  const std::vector<std::string_view> items = FlowItems(inner);
  for (std::string_view item : items) {
    if (!FitsDashItem(item)) return;
  }
  const TTextLines& lines = file_.lines_;
  std::size_t next = index + 1;
  while (next < lines.size() && IsBlankOrComment(lines[next])) ++next;
  if (next < lines.size()) {
    const std::size_t c = LeadingSpaces(lines[next]);
    const bool dash = IsDashItem(lines[next], c);
    // The next item of an enclosing sequence is written left of this key.
    const bool enclosingItem = dash && !sequences_.empty() && c <= sequences_.back().dashColumn;
    if (!enclosingItem && (c > indent || (c == indent && dash))) return;
  }
  node->Value = inner;
  node->RawValue = JoinDelimited(items);
  node->IsArray = true;
}

// Looks at the lines below a key without a value for its sequence. Blank
// lines and comments may stand between a key and its items and between items.
// A list of one-line scalars becomes the key's list value; a sequence that
// holds mappings (or items the list value cannot carry) is read item by item.
void TYAMLReader::LookAhead(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index,
                            std::size_t indent, std::int32_t depth) {
  TTextLines& lines = file_.lines_;
  if (OpensBlock(valuePart)) return;  // the lines below are the block's text
  const std::string_view value = WithoutComment(valuePart);
  const bool properties = IsPropertiesOnly(value);
  const std::size_t hash = CommentStart(valuePart);
  const bool anyText = !TrimSpacesAndTabs(valuePart.substr(0, hash)).empty();
  if (anyText && !properties) return;  // a value on the line: the lines below are not its items

  // Items stand at or right of the key. The writer puts the key at two
  // columns a level, maybe left of where it stood: a dash line between the
  // two columns is taken too, else it would become an item only once the
  // file is written. Further left it belongs to an enclosing key or sequence.
  std::size_t lowest = std::min(indent, 2 * static_cast<std::size_t>(std::max(depth - 1, 0)));
  if (keys_.size() >= 2) lowest = std::max(lowest, keys_[keys_.size() - 2].indent + 1);
  if (!sequences_.empty()) lowest = std::max(lowest, sequences_.back().dashColumn + 1);
  // The column of a dash line that may be an item of this key, or -1.
  auto itemColumn = [&](std::string_view s) -> std::ptrdiff_t {
    const std::size_t c = LeadingSpaces(s);
    if (!IsDashItem(s, c) || IsDocumentMarker(s)) return -1;
    if (c < lowest) return -1;
    return static_cast<std::ptrdiff_t>(c);
  };
  auto nextItem = [&](std::size_t from) {
    while (from < lines.size() && IsBlankOrComment(lines[from])) ++from;
    return from;
  };

  const std::size_t first = nextItem(index + 1);
  if (first >= lines.size()) return;
  const std::ptrdiff_t column = itemColumn(lines[first]);
  if (column < 0) return;

  // The list's items are the dash lines from the key's column to its first
  // item's: the writer puts them all at one column, where a stray dash line
  // left of the first item would join them anyway.
  auto listItem = [&](std::size_t j) {
    const std::ptrdiff_t c = j < lines.size() ? itemColumn(lines[j]) : -1;
    return c >= 0 && c <= column;
  };
  auto itemText = [&](std::size_t j) {
    return WithoutComment(ItemContent(lines[j], LeadingSpaces(lines[j])));
  };

  // Only items of one line that hold a scalar fit the list value.
  bool scalars = !properties;
  for (std::size_t j = first; scalars && listItem(j); j = nextItem(j + 1)) {
    const std::size_t next = nextItem(j + 1);
    // A deeper line that is not the next item continues this one; so does a
    // line between the key's column and the items' column, which the writer's
    // own layout (items under the key's column) would read as a continuation.
    const bool continued = next < lines.size() && LeadingSpaces(lines[next]) > indent && !listItem(next);
    // The list value has no room for an item's line comment: such a list is
    // read item by item, and each item keeps its line as it stands.
    const bool commented = CommentStart(ItemContent(lines[j], LeadingSpaces(lines[j]))) != std::string_view::npos;
    scalars = FitsDashItem(itemText(j)) && !continued && !commented;
  }
  if (!scalars) {
    sequences_.push_back(OpenSequence{node, indent, static_cast<std::size_t>(column), depth, nullptr, TText(), {}});
    return;
  }

  std::vector<std::string_view> items;
  std::vector<std::size_t> itemLines;
  for (std::size_t j = first; listItem(j); j = nextItem(j + 1)) {
    items.push_back(itemText(j));
    itemLines.push_back(j);
    taken_[j] = 1;
  }
  const std::string delimited = JoinDelimited(items);
  const bool marginKey = indent == 0;
  node->Value = RemoveDoubleQuotes(marginKey ? TrimBlanks(delimited) : std::string_view(delimited));
  node->RawValue = delimited;
  node->IsArray = true;
  // The item lines of a margin key read as empty lines from now on.
  if (marginKey) {
    for (std::size_t j : itemLines) lines.Set(j, std::string_view());
  }
}

void TYAMLReader::ReadValue(TCatYAMLNestedObject* node, std::string_view value, std::size_t indent) {
  if (!value.empty() && value[0] == ' ') value.remove_prefix(1);
  const std::size_t hash = CommentStart(value);
  const bool commented = hash != std::string_view::npos;
  if (commented) {
    node->Comment = value.substr(hash);
    value = value.substr(0, hash);
  }
  const std::string_view trimmed = TrimBlanks(value);
  const std::string_view raw = TrimSpacesAndTabs(value);  // what the writer writes back
  if (value.find('"') != std::string_view::npos || value.find('\'') != std::string_view::npos) {
    node->RawValue = raw;
    node->Value = RemoveDoubleQuotes(trimmed);
  } else if (commented && !raw.empty()) {
    node->Value = trimmed;
    node->RawValue = value;  // with the blanks before the comment
  } else {
    node->Value = trimmed;
    // Usually the same bytes: share them rather than copy.
    node->RawValue = raw == trimmed ? node->Value : TText(raw);
  }
  if (!trimmed.empty() && (trimmed[0] == '|' || trimmed[0] == '>')) {
    node->IsBlock = true;
    node->Value = TText();
    node->RawValue = trimmed;  // the header; the text follows it when the block closes
    block_.open = true;
    block_.keyIndent = indent;
    block_.base = 0;
    const std::size_t indicator = BlockIndentIndicator(trimmed);
    if (indicator > 0) block_.base = indent + indicator;
    block_.node = node;
    block_.keep = BlockHeaderKeeps(trimmed);
  }
}

}  // namespace zkv
