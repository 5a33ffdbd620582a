// Saving a file as it was read: the kept source bytes, with only the lines of
// the nodes changed, added or removed since written anew, in the file's own
// indentation, quoting and line ends.
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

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

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t Spaces(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

bool IsWhite(std::string_view s) {
  for (char c : s) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

bool IsDash(std::string_view s, std::size_t c) {
  return c < s.size() && s[c] == '-' && (c + 1 == s.size() || IsBlank(s[c + 1]));
}

bool IsBlockHeader(std::string_view token) { return !token.empty() && (token[0] == '|' || token[0] == '>'); }

// Where a key line's key starts: after its indentation and a sequence item's dash.
std::size_t KeyColumn(std::string_view line) {
  std::size_t c = Spaces(line);
  if (IsDash(line, c)) {
    ++c;
    while (c < line.size() && IsBlank(line[c])) ++c;
  }
  return c;
}

// A key line cut into its parts; the text after valueEnd (blanks, a comment) is kept.
struct KeyLine {
  std::size_t keyStart = 0;
  std::size_t keyEnd = 0;  // the ":"
  std::size_t valueStart = 0;
  std::size_t valueEnd = 0;
};

std::optional<KeyLine> CutKeyLine(std::string_view line) {
  KeyLine k;
  k.keyStart = KeyColumn(line);
  const std::size_t colon = KeyColon(line.substr(k.keyStart));
  if (colon == npos) return std::nullopt;
  k.keyEnd = k.keyStart + colon;
  const std::size_t after = k.keyEnd + 1;
  const std::size_t hash = CommentStart(line.substr(after));
  std::size_t end = hash == npos ? line.size() : after + hash;
  std::size_t start = after;
  while (start < end && IsBlank(line[start])) ++start;
  while (end > start && IsBlank(line[end - 1])) --end;
  k.valueStart = start;
  k.valueEnd = end;
  return k;
}

// The key as a save writes it: a collection member's name without the "(id)" the reader gave it.
std::string_view KeyText(const TCatYAMLNestedObject& node) {
  const std::string_view name = node.Name.view();
  if (!node.InCollection || name.empty() || name.back() != ')') return name;
  const std::size_t open = name.rfind('(');
  if (open == npos || open == 0) return name;
  for (std::size_t i = open + 1; i + 1 < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return name;
  }
  return name.substr(0, open);
}

// The value as written (`written`, read back as the model holds it) in the
// double quotes the old value had, where it then reads back the same. Single
// quotes would stay part of the value our reader gives.
std::string InStyleOf(std::string_view old, std::string_view written) {
  if (old.empty() || old[0] != '"' || written.empty() || written[0] == '"' || written[0] == '\'') {
    return std::string(written);
  }
  const std::string quoted = "\"" + std::string(written) + "\"";
  const auto before = ReadBackAs(written, TScalarPlace::BlockValue);
  return before && ReadBackAs(quoted, TScalarPlace::BlockValue) == before ? quoted : std::string(written);
}

std::vector<std::string> ArrayItems(const TCatYAMLNestedObject& node) {
  const std::string_view raw = node.RawValue.view();
  const std::string_view items = raw.empty() ? node.Value.view() : raw;
  if (TrimBlanks(items).empty()) return {};
  return SplitDelimited(items);
}

// An item as written (its RawValue token) where it stands; EditNode took only
// items that can stand in either kind of list.
std::string ItemText(std::string_view item, TScalarPlace place) {
  if (item.empty() && place == TScalarPlace::DashItem) return std::string();
  return TokenFor(item, place).value_or(std::string(item));
}

std::string FlowList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.append(", ");
    out.append(ItemText(items[i], TScalarPlace::FlowItem));
  }
  out.push_back(']');
  return out;
}

void AppendDashItems(std::string& out, const std::vector<std::string>& items, std::size_t column,
                     std::string_view eol) {
  for (const std::string& item : items) {
    out.append(column, ' ');
    out.append(item.empty() ? "-" : "- ");
    out.append(ItemText(item, TScalarPlace::DashItem));
    out.append(eol);
  }
}

// A block value (header, CR LF, its lines relative to the block's indentation)
// is a block still: written back at `base` columns with the file's line ends.
bool IsBlockValue(const TCatYAMLNestedObject& node) {
  const std::string_view raw = node.RawValue.view();
  return node.IsBlock && IsBlockHeader(raw) && raw.find("\r\n") != npos;
}

std::string_view BlockHeader(std::string_view raw) { return raw.substr(0, raw.find("\r\n")); }

void AppendBlockLines(std::string& out, std::string_view raw, std::size_t base, std::string_view eol) {
  std::size_t start = raw.find("\r\n") + 2;
  while (start < raw.size()) {
    std::size_t end = raw.find("\r\n", start);
    if (end == npos) end = raw.size();
    const std::string_view line = raw.substr(start, end - start);
    if (!line.empty()) {
      out.append(base, ' ');
      out.append(line);
    }
    out.append(eol);
    start = end + 2;
  }
}

class PatchedText {
 public:
  PatchedText(const TSourceText& source, const TCatObjects& roots, const std::vector<std::int32_t>& deleted)
      : source_(source), text_(source.Text()), lines_(source.Lines()), eol_(source.LineEnd()), roots_(roots),
        deleted_(deleted) {}

  std::string Build() {
    removed_.assign(lines_.size(), 0);
    for (std::int32_t d : deleted_) MarkDeleted(static_cast<std::size_t>(d));
    for (std::int32_t d : deleted_) CarryDash(static_cast<std::size_t>(d));
    std::vector<const TCatYAMLNestedObject*> order;
    std::vector<const TCatYAMLNestedObject*> stack;
    for (std::size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i]);
    while (!stack.empty()) {
      const TCatYAMLNestedObject* node = stack.back();
      stack.pop_back();
      order.push_back(node);
      for (std::size_t i = node->Children.size(); i-- > 0;) stack.push_back(node->Children[i]);
    }
    // Deeper nodes first: an added grandchild goes before an added child where both end the same lines.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const TCatYAMLNestedObject* node = *it;
      if (node->SourceLine == 0) continue;
      if (node->ValueEdited || node->NameEdited) Rewrite(*node);
      AddChildren(*node);
    }
    return Emit();
  }

 private:
  struct Replacement {
    std::size_t end;
    std::string text;
  };

  std::string_view Line(std::size_t i) const { return text_.substr(lines_[i].offset, lines_[i].length); }

  // One past the last line of what the key on line `i` holds below it: the
  // lines right of its key and dash lines at its key's column, with the blank
  // lines and comments between them.
  std::size_t SubtreeEnd(std::size_t i) const {
    const std::size_t keyColumn = KeyColumn(Line(i));
    std::size_t end = i + 1;
    for (std::size_t j = i + 1; j < lines_.size(); ++j) {
      const std::string_view s = Line(j);
      const std::size_t c = Spaces(s);
      if (IsWhite(s) || s[c] == '#') continue;
      if (c > keyColumn || (c == keyColumn && IsDash(s, c))) {
        end = j + 1;
        continue;
      }
      break;
    }
    return end;
  }

  // A block scalar's text as the reader takes it: the lines right of its key
  // up to a comment left of its text, and the blank lines between them (after
  // them too where the header keeps them).
  std::size_t BlockEnd(std::size_t i, std::string_view header) const {
    const std::size_t keyColumn = KeyColumn(Line(i));
    const bool keep = BlockHeaderKeeps(header);
    std::size_t base = 0;
    std::size_t end = i + 1;
    for (std::size_t j = i + 1; j < lines_.size(); ++j) {
      const std::string_view s = Line(j);
      const std::size_t c = Spaces(s);
      if (c == s.size() && (base == 0 || c <= base)) {
        if (keep) end = j + 1;
        continue;
      }
      if (c == s.size()) {
        end = j + 1;
        continue;
      }
      if (c <= keyColumn || (base > 0 && c < base && s[c] == '#')) break;
      if (base == 0) base = c;
      end = j + 1;
    }
    return end;
  }

  std::size_t IndentStep() const {
    for (std::size_t i = 0; i + 1 < lines_.size(); ++i) {
      const auto k = CutKeyLine(Line(i));
      if (!k || k->valueStart != k->valueEnd) continue;
      std::size_t j = i + 1;
      while (j < lines_.size() && (IsWhite(Line(j)) || Line(j)[Spaces(Line(j))] == '#')) ++j;
      if (j == lines_.size()) break;
      const std::size_t c = Spaces(Line(j));
      if (c > k->keyStart && !IsDash(Line(j), c)) return c - k->keyStart;
    }
    return 2;
  }

  void MarkDeleted(std::size_t line) {
    if (line >= lines_.size()) return;
    const std::size_t end = SubtreeEnd(line);
    for (std::size_t j = line; j < end; ++j) removed_[j] = 1;
  }

  // A removed first key of a sequence item leaves its dash to the item's next key.
  void CarryDash(std::size_t line) {
    if (line >= lines_.size()) return;
    const std::string_view s = Line(line);
    const std::size_t dash = Spaces(s);
    if (!IsDash(s, dash)) return;
    const std::size_t keyColumn = KeyColumn(s);
    for (std::size_t j = SubtreeEnd(line); j < lines_.size(); ++j) {
      const std::string_view t = Line(j);
      const std::size_t c = Spaces(t);
      if (removed_[j] || IsWhite(t) || t[c] == '#') continue;
      if (c == keyColumn && !IsDash(t, c) && CutKeyLine(t)) dashes_[j] = std::string(s.substr(dash, keyColumn - dash));
      return;
    }
  }

  void Rewrite(const TCatYAMLNestedObject& node) {
    const std::size_t i = static_cast<std::size_t>(node.SourceLine) - 1;
    if (i >= lines_.size()) return;
    const std::string_view s = Line(i);
    const auto k = CutKeyLine(s);
    if (!k) return;
    std::string line(s.substr(0, k->keyStart));
    line.append(node.NameEdited ? KeyText(node) : s.substr(k->keyStart, k->keyEnd - k->keyStart));
    if (!node.ValueEdited) {
      line.append(s.substr(k->keyEnd));
      line.append(eol_);
      replacements_[i] = Replacement{i + 1, std::move(line)};
      return;
    }
    const std::string_view old = s.substr(k->valueStart, k->valueEnd - k->valueStart);
    bool hasSourceChildren = false;
    for (const TCatYAMLNestedObject* child : node.Children) hasSourceChildren |= child->SourceLine != 0;
    const std::size_t end = IsBlockHeader(old)                        ? BlockEnd(i, old)
                            : old.empty() && !hasSourceChildren ? SubtreeEnd(i)
                                                                       : i + 1;
    std::string token;
    std::string below;
    if (node.IsArray) {
      const std::vector<std::string> items = ArrayItems(node);
      if (items.empty() || (!old.empty() && old[0] == '[')) {
        token = FlowList(items);
      } else {
        std::size_t column = k->keyStart;
        for (std::size_t j = i + 1; j < end; ++j) {
          if (IsDash(Line(j), Spaces(Line(j)))) {
            column = Spaces(Line(j));
            break;
          }
        }
        AppendDashItems(below, items, column, eol_);
      }
    } else if (IsBlockValue(node)) {
      const std::string_view raw = node.RawValue.view();
      token = BlockHeader(raw);
      const std::size_t indicator = BlockIndentIndicator(token);
      std::size_t base = k->keyStart + (indicator > 0 ? indicator : 2);
      if (indicator == 0 && IsBlockHeader(old)) {
        for (std::size_t j = i + 1; j < end; ++j) {
          if (!IsWhite(Line(j))) {
            base = Spaces(Line(j));
            break;
          }
        }
      }
      AppendBlockLines(below, raw, base, eol_);
    } else {
      token = InStyleOf(IsBlockHeader(old) ? std::string_view() : old, node.RawValue.view());
    }
    const std::string_view gap = s.substr(k->keyEnd + 1, k->valueStart - k->keyEnd - 1);
    const std::string_view rest = s.substr(k->valueEnd);
    line.push_back(':');
    if (!old.empty()) {
      line.append(gap);
      line.append(token);
      line.append(rest);
    } else if (!token.empty()) {
      line.push_back(' ');
      line.append(token);
      if (!rest.empty()) line.append(gap.empty() ? std::string_view(" ") : gap);
      line.append(rest);
    } else {
      line.append(gap);
      line.append(rest);
    }
    line.append(eol_);
    line.append(below);
    replacements_[i] = Replacement{end, std::move(line)};
  }

  void AddChildren(const TCatYAMLNestedObject& parent) {
    bool any = false;
    for (const TCatYAMLNestedObject* child : parent.Children) any |= child->SourceLine == 0 && !child->Name.empty();
    if (!any) return;
    const std::size_t i = static_cast<std::size_t>(parent.SourceLine) - 1;
    if (i >= lines_.size()) return;
    std::size_t column = npos;
    for (const TCatYAMLNestedObject* child : parent.Children) {
      if (child->SourceLine != 0 && static_cast<std::size_t>(child->SourceLine) - 1 < lines_.size() && !child->Name.empty()) {
        column = KeyColumn(Line(static_cast<std::size_t>(child->SourceLine) - 1));
        break;
      }
    }
    if (step_ == 0) step_ = IndentStep();
    if (column == npos) column = KeyColumn(Line(i)) + step_;
    std::string& out = insertions_[SubtreeEnd(i)];
    for (const TCatYAMLNestedObject* child : parent.Children) {
      if (child->SourceLine == 0 && !child->Name.empty()) AppendNew(out, *child, column);
    }
  }

  // A node added since the file was read, with what was added below it, in the writer's layout.
  void AppendNew(std::string& out, const TCatYAMLNestedObject& node, std::size_t column) {
    std::vector<std::pair<const TCatYAMLNestedObject*, std::size_t>> stack{{&node, column}};
    while (!stack.empty()) {
      const auto [n, c] = stack.back();
      stack.pop_back();
      out.append(c, ' ');
      out.append(KeyText(*n));
      out.push_back(':');
      std::string below;
      const std::string_view raw = n->RawValue.view();
      if (n->IsArray) {
        const std::vector<std::string> items = ArrayItems(*n);
        if (items.empty()) out.append(" []");
        AppendDashItems(below, items, c, eol_);
      } else if (IsBlockValue(*n)) {
        out.push_back(' ');
        out.append(BlockHeader(raw));
        const std::size_t indicator = BlockIndentIndicator(BlockHeader(raw));
        AppendBlockLines(below, raw, c + (indicator > 0 ? indicator : step_), eol_);
      } else if (!raw.empty()) {
        out.push_back(' ');
        out.append(raw);
      }
      if (!n->Comment.empty()) {
        out.push_back(' ');
        out.append(n->Comment.view());
      }
      out.append(eol_);
      out.append(below);
      for (std::size_t i = n->Children.size(); i-- > 0;) {
        if (!n->Children[i]->Name.empty()) stack.emplace_back(n->Children[i], c + step_);
      }
    }
  }

  std::string Emit() const {
    std::string out;
    out.reserve(text_.size() + 256);
    bool open = false;       // the last original line written had no line end
    bool generated = false;  // the text ends with lines written here
    auto appendGenerated = [&](std::string_view text) {
      if (text.empty()) return;
      if (open) out.append(eol_);
      open = false;
      out.append(text);
      generated = true;
    };
    std::size_t skipUntil = 0;
    for (std::size_t j = 0; j <= lines_.size(); ++j) {
      if (auto ins = insertions_.find(j); ins != insertions_.end()) appendGenerated(ins->second);
      if (j == lines_.size()) break;
      const auto dash = dashes_.find(j);
      if (auto rep = replacements_.find(j); rep != replacements_.end() && !removed_[j]) {
        std::string text = rep->second.text;
        if (dash != dashes_.end()) WithDash(text, dash->second);
        appendGenerated(text);
        skipUntil = rep->second.end;
      }
      if (j < skipUntil || removed_[j]) continue;
      if (open) out.append(eol_);
      if (dash != dashes_.end()) {
        std::string text(Line(j));
        WithDash(text, dash->second);
        out.append(text);
      } else {
        out.append(Line(j));
      }
      out.append(text_.substr(lines_[j].offset + lines_[j].length, lines_[j].endLength));
      open = lines_[j].endLength == 0;
      generated = false;
    }
    // A file that ended without a line end still does.
    const bool unterminated = !lines_.empty() && lines_.back().endLength == 0;
    if (unterminated && generated && out.ends_with(eol_)) out.resize(out.size() - eol_.size());
    return out;
  }

  static void WithDash(std::string& line, const std::string& dash) {
    const std::size_t keyColumn = Spaces(line);
    if (keyColumn >= dash.size()) line.replace(keyColumn - dash.size(), dash.size(), dash);
  }

  const TSourceText& source_;
  std::string_view text_;
  std::vector<TSourceText::Line> lines_;
  std::string_view eol_;
  const TCatObjects& roots_;
  const std::vector<std::int32_t>& deleted_;
  std::vector<std::uint8_t> removed_;
  std::map<std::size_t, Replacement> replacements_;
  std::map<std::size_t, std::string> insertions_;
  std::map<std::size_t, std::string> dashes_;
  std::size_t step_ = 0;
};

}  // namespace

std::string TYAMLFile::PatchedSourceText() const {
  return PatchedText(source_, roots_, deletedSourceLines_).Build();
}

std::string TYAMLFile::PreservedText() {
  if (source_.Kept()) {
    if (changeCount_ == sourceChangeCount_) return source_.Bytes();
    // Nodes past the line numbers a node can hold could not be told from added ones.
    if (sourceNumbered_) return source_.Encoded(PatchedSourceText());
    Generate();
    return source_.Encoded(lines_.TerminatedByCrLf());
  }
  Generate();
  return lines_.TerminatedByCrLf();
}

void TYAMLFile::SavePreservedText(const std::string& fileName) {
  std::error_code error;
  if (WriteFileAtomically(std::filesystem::path(fileName), PreservedText(), &error)) {
    throw std::system_error(error, "cannot write " + fileName);
  }
}

}  // namespace zkv
