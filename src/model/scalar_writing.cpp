/*
 * Decides how a scalar can be written by trying it: the text is put into a tiny document, loaded
 * with TYAMLFile, and accepted only if the expected nodes come back. ReadBackAs picks the probe
 * for a place, WrittenScalar tries the possible spellings through it, and TokenFor and the error
 * functions build on WrittenScalar. Block texts have a probe of their own in ReadsBackAsBlock.
 */
#include "model/scalar_writing.h"

#include <vector>

#include "model/delimited_text.h"
#include "model/yaml_file.h"
#include "model/yaml_reader.h"

namespace zkv {

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Text that reads back as itself anywhere without asking the reader: most
// names and values are of this kind, and a save writes many of them.
bool IsSimple(std::string_view s) {
  // Checking both ends keeps out leading signs and trailing marks: "a-b" and "1.5" pass, "-a" and
  // "a." take the slower route.
  if (s.empty() || !IsAsciiAlnum(s.front()) || !IsAsciiAlnum(s.back())) return false;
  for (char c : s) {
    if (!IsAsciiAlnum(c) && c != '.' && c != '_' && c != '-' && c != '/' && c != '+') return false;
  }
  return true;
}

bool IsFlowIndicator(char c) { return c == ',' || c == '[' || c == ']' || c == '{' || c == '}'; }

// Whether a standard YAML reader takes `s` as this plain scalar in `place`:
// no leading indicator, no ": " or " #", no blanks at either end, no control
// character, and inside a flow list none of its indicators.
bool IsPlainYaml(std::string_view s, TScalarPlace place) {
  if (s.empty()) return false;
  const bool flow = place == TScalarPlace::FlowItem;
  const char first = s.front();
  if (std::string_view("#,[]{}|>%@`\"'&*!").find(first) != std::string_view::npos) return false;
  // These three are indicators only when alone or before a blank: "-5" may stay plain, "- 5" may
  // not. In a flow list a following flow indicator counts as well.
  if (first == '-' || first == '?' || first == ':') {
    if (s.size() == 1 || s[1] == ' ' || s[1] == '\t' || (flow && IsFlowIndicator(s[1]))) return false;
  }
  if (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t' || s.back() == ':') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < ' ' && c != '\t') || c == 0x7F) return false;
    if (flow && IsFlowIndicator(s[i])) return false;
    // A colon inside a word is harmless: "a:b" passes, "a: b" would become a key with a value.
    if (s[i] == ':' && i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '\t' || (flow && IsFlowIndicator(s[i + 1])))) {
      return false;
    }
    // Only a blank before it turns # into a comment, so "a#b" passes and "a #b" does not.
    if (s[i] == '#' && i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) return false;
  }
  return true;
}

// The named nodes of a list, in order.
std::vector<const TCatYAMLNestedObject*> Named(const TCatObjects& list) {
  // Nodes without a name are left out, so the counts the probes compare cover named nodes only.
  std::vector<const TCatYAMLNestedObject*> out;
  for (const TCatYAMLNestedObject* n : list) {
    if (!n->Name.empty()) out.push_back(n);
  }
  return out;
}

bool IsScalar(const TCatYAMLNestedObject* n) { return !n->IsArray && !n->IsBlock && n->Children.empty(); }

// The values of a list node's items, when it is one.
std::optional<std::vector<std::string>> ItemValues(const TCatYAMLNestedObject* n) {
  if (!n->IsArray || !n->Children.empty()) return std::nullopt;
  std::vector<std::string> items = SplitDelimited(n->RawValue.view());
  for (std::string& item : items) item = RemoveDoubleQuotes(item);
  return items;
}

// Returns the value the model stores for the text, or none if the probe's structure changed. The
// closing "z: 1" shows that the text did not swallow or alter the line after it.
std::optional<std::string> ReadAsValue(std::string_view w) {
  const std::string s(w);
  TYAMLFile file;
  // Alone on its line and before a comment: the writers put it either way.
  file.LoadFromText("k: " + s + "\nl: " + s + " # c\nz: 1\n", "scalar.yaml");
  const auto roots = Named(file.Roots());
  if (roots.size() != 3 || !file.KeptLines().empty()) return std::nullopt;
  const auto* k = roots[0];
  const auto* l = roots[1];
  if (k->Name != "k" || l->Name != "l" || roots[2]->Name != "z" || roots[2]->Value != "1") return std::nullopt;
  // The first copy must yield no comment and the second exactly "# c"; otherwise part of the text
  // was taken as a comment, or the probe's own comment was taken as text. Both copies must also
  // give the same value.
  if (!IsScalar(k) || !IsScalar(l) || !k->Comment.empty() || l->Comment != "# c" || k->Value != l->Value) {
    return std::nullopt;
  }
  return k->Value.str();
}

// Names are compared with the text itself, quotes included, so success returns the text unchanged.
std::optional<std::string> ReadAsKey(std::string_view w) {
  const std::string s(w);
  TYAMLFile file;
  // At the margin and indented, with a child: a name that keeps neither is lost.
  file.LoadFromText(s + ": v\np:\n  " + s + ":\n    c: 1\n", "scalar.yaml");
  const auto roots = Named(file.Roots());
  if (roots.size() != 2 || !file.KeptLines().empty()) return std::nullopt;
  if (roots[0]->Name != w || roots[0]->Value != "v" || !IsScalar(roots[0]) || roots[1]->Name != "p") return std::nullopt;
  const auto below = Named(roots[1]->Children);
  if (below.size() != 1 || below[0]->Name != w) return std::nullopt;
  const auto child = Named(below[0]->Children);
  if (child.size() != 1 || child[0]->Name != "c" || child[0]->Value != "1") return std::nullopt;
  return std::string(w);
}

std::optional<std::string> ReadAsItem(std::string_view w, TScalarPlace place) {
  const std::string s(w);
  TYAMLFile file;
  // Items expected in k (the text, z, the text) and in l (the text alone). A text that splits in
  // two or disappears changes these counts.
  std::size_t expected[2] = {3, 1};
  if (place == TScalarPlace::DashItem) {
    // An empty item is a bare dash, with no blank after it.
    const std::string line = s.empty() ? "  -\n" : "  - " + s + "\n";
    const std::string margin = s.empty() ? "-\n" : "- " + s + "\n";
    file.LoadFromText("k:\n" + line + "  - z\n" + line + "l:\n" + margin + "m: 1\n", "scalar.yaml");
  } else {
    file.LoadFromText("k: [" + s + ", z, " + s + "]\nl: [" + s + "]\nm: 1\n", "scalar.yaml");
  }
  const auto roots = Named(file.Roots());
  if (roots.size() != 3 || roots[2]->Name != "m" || roots[2]->Value != "1" || !file.KeptLines().empty()) {
    return std::nullopt;
  }
  const auto k = ItemValues(roots[0]);
  const auto l = ItemValues(roots[1]);
  if (!k || !l || k->size() != expected[0] || l->size() != expected[1]) return std::nullopt;
  // The text must read the same first, last and alone in a list, and must leave its neighbour z
  // intact.
  if ((*k)[1] != "z" || (*k)[0] != (*k)[2] || (*k)[0] != (*l)[0]) return std::nullopt;
  return (*k)[0];
}

}  // namespace

std::optional<std::string> ReadBackAs(std::string_view written, TScalarPlace place) {
  switch (place) {
    case TScalarPlace::BlockKey:
      return ReadAsKey(written);
    case TScalarPlace::BlockValue:
      return ReadAsValue(written);
    case TScalarPlace::DashItem:
    case TScalarPlace::FlowItem:
      return ReadAsItem(written, place);
  }
  // Reached only if place holds none of the four enumerators.
  return std::nullopt;
}

// Spellings are tried in order of preference: plain for any reader, then double-quoted, then plain
// for our reader alone. Apart from simple text, nothing is returned that the probe did not give
// back as exactly this value.
std::optional<std::string> WrittenScalar(std::string_view value, TScalarPlace place) {
  if (IsSimple(value)) return std::string(value);
  auto readsBack = [&](std::string_view written) {
    const std::optional<std::string> read = ReadBackAs(written, place);
    return read && *read == value;
  };
  // Text that both our reader and a standard one take as it stands.
  if (IsPlainYaml(value, place) && readsBack(value)) return std::string(value);
  // A key's quotes would be part of its name.
  if (place == TScalarPlace::BlockKey) return std::nullopt;
  // A value that itself holds a double quote is never wrapped in quotes.
  if (value.find('"') == std::string_view::npos) {
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (readsBack(quoted)) return quoted;
  }
  // Last resort for text that IsPlainYaml refused, such as one with a leading * and a quote
  // inside: it stands as it is if our reader returns it unchanged.
  if (readsBack(value)) return std::string(value);
  return std::nullopt;
}

std::optional<std::string> TokenFor(std::string_view written, TScalarPlace place) {
  if (IsSimple(written)) return std::string(written);
  // The token is kept, quotes and all, when it reads back as its unquoted text; only otherwise is
  // that text written anew, perhaps with other quoting.
  const std::string meant = RemoveDoubleQuotes(written);
  const std::optional<std::string> read = ReadBackAs(written, place);
  if (read && *read == meant) return std::string(written);
  return WrittenScalar(meant, place);
}

// Rebuilds the block under a key and compares what is loaded. Raw "|" CR LF "a" CR LF, with no
// indent indicator, becomes "k: |", "  a", "z: 1". A raw text without any CR LF has no separable
// header and fails at once.
bool ReadsBackAsBlock(std::string_view raw) {
  const std::size_t headerEnd = raw.find("\r\n");
  if (headerEnd == std::string_view::npos) return false;
  const std::string_view header = raw.substr(0, headerEnd);
  const std::string_view text = raw.substr(headerEnd + 2);
  const std::size_t indicator = BlockIndentIndicator(header);
  std::string doc = "k: " + std::string(header) + "\n";
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Lines are indented by the header's indicator, or by 2 when it is 0. Empty lines get no
    // blanks, which could otherwise come back as text.
    if (!line.empty()) doc.append(indicator > 0 ? indicator : 2, ' ').append(line);
    doc.push_back('\n');
    // For a last line without CR LF this steps past the end of the text, which ends the loop.
    start = end + 2;
  }
  doc.append("z: 1\n");
  TYAMLFile file;
  file.LoadFromText(doc, "block.yaml");
  const auto roots = Named(file.Roots());
  // Value and RawValue must both match exactly, and z must survive as a separate node, so that the
  // block neither lost lines nor absorbed the next key.
  return roots.size() == 2 && roots[0]->IsBlock && roots[0]->Value == text && roots[0]->RawValue == raw &&
         roots[1]->Name == "z" && roots[1]->Value == "1" && file.KeptLines().empty();
}

namespace {

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string ValueError(std::string_view value, TScalarPlace place) {
  // The write is tried first, so a value with a double quote is refused only if no spelling works;
  // the tests below merely choose the message.
  if (WrittenScalar(value, place)) return std::string();
  if (value.find('"') != std::string_view::npos) return "a value cannot hold a double quote (\"): the file would not give it back";
  if (HasLineBreak(value)) return "a value cannot hold a line break";
  return "the value cannot be written so that it reads back as typed";
}

std::string ItemsError(const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    std::string error = ValueError(item, TScalarPlace::DashItem);
    // The flow form is tried only after the dash form passed, so an item failing both reports the
    // dash error.
    if (error.empty()) error = ValueError(item, TScalarPlace::FlowItem);
    if (!error.empty()) return "item \"" + item + "\": " + error;
  }
  return std::string();
}

std::string NameError(std::string_view name) {
  if (name.empty()) return "a name cannot be empty";
  // Paths join names with ":".
  if (name.find(':') != std::string_view::npos) return "a name cannot hold \":\"";
  if (HasLineBreak(name)) return "a name cannot hold a line break";
  // Keys have no quoted fallback, so none here means the bare name did not survive the probe.
  if (WrittenScalar(name, TScalarPlace::BlockKey)) return std::string();
  return "the name \"" + std::string(name) +
         "\" would not read back as a name: it may not start with a sign such as [ { # & * ! | > ' \" % @ or \"- \", "
         "hold \" #\", or have blanks at either end";
}

}  // namespace zkv
