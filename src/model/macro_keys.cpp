/*
 * Turns rule keys with macro words into patterns and reads from a node's name the values those
 * macros stand for. CutMacros swaps each macro for a placeholder; the texts around the
 * placeholders become literals and pieces, the macros become records. A caller first tries
 * PassesLiteralTest, then copies the pattern's records, fills them with ExtractMacroValues and
 * checks them with MacroRecordsPass. TMacroKeyCache keeps the prepared patterns until the change
 * count of the rules file differs.
 */
#include "model/macro_keys.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_set>

#include "model/integer_conversion.h"
#include "model/yaml_file.h"

namespace zkv {

namespace {

constexpr std::string_view kInt = "$INT";
constexpr std::string_view kRegexp = "$REGEXP";
constexpr std::string_view kScript = "$SCRIPT";
constexpr std::string_view kParentMacro = "$PARENTMACRO";
// Holds none of the macro words itself, so the search in CutMacros does not take a finished cut
// for a new macro.
constexpr std::string_view kPlaceholder = "$MACROS$";
// A key cannot hold more macros than this; it bounds the cutting of odd keys.
constexpr int kMaxCuts = 1000;

struct Cut {
  std::string_view word;
  std::size_t position;  // 1-based, as the records keep it
  std::size_t end;
  std::string macroText;
  std::string literal;  // text in front of the macro when it was cut
  std::string scriptName;
  std::string rest;  // the pattern after the macro text was removed
};

std::size_t PositionOf(const std::string& p, char c) {  // 1-based, 0 when absent
  const auto at = p.find(c);
  return at == std::string::npos ? 0 : at + 1;
}

// The end value of the macro at 0-based `pos`; 0 when the key is malformed.
std::size_t EndOf(std::string_view word, const std::string& p, std::size_t pos) {
  const std::size_t c = pos + 1;
  std::size_t e = 0;
  if (word == kInt) {
    const std::size_t after = pos + word.size();
    if (after < p.size() && (p[after] == '(' || p[after] == '<')) {
      e = std::max(PositionOf(p, ')'), PositionOf(p, '>'));
    } else {
      e = c + 4;
    }
  } else if (word == kParentMacro) {
    e = c + 12;
  } else {
    e = PositionOf(p, ')');
  }
  // The text cut out must take the whole macro word, or the cut would never end.
  return e < word.size() ? 0 : e;
}

// Cuts every macro out of `p`, word by word in the given order, leaving a
// placeholder where each stood. False when the key is malformed.
bool CutMacros(std::string& p, std::span<const std::string_view> order, std::vector<Cut>& cuts) {
  int guard = 0;
  for (std::string_view word : order) {
    for (auto pos = p.find(word); pos != std::string::npos; pos = p.find(word)) {
      if (++guard > kMaxCuts) return false;
      const std::size_t e = EndOf(word, p, pos);
      if (e == 0) return false;
      Cut cut;
      cut.word = word;
      cut.position = pos + 1;
      cut.end = e;
      cut.literal = p.substr(0, pos);
      cut.macroText = p.substr(pos, e);
      // Skips the 8 characters of "$SCRIPT(" and stops before the bracket: in "if$SCRIPT(ifname)"
      // pos is 2 and e is 17, so 17 - 3 - 8 = 6 characters from index 10 give "ifname". The test
      // keeps the unsigned length from wrapping; "$SCRIPT()" leaves the name empty.
      if (word == kScript && e > cut.position + 8) cut.scriptName = p.substr(pos + 8, e - cut.position - 8);
      p.erase(pos, e);
      // Taken between erase and insert, so it lacks this macro and its placeholder but keeps those
      // of earlier cuts; "vlan$INT(1..4094)" gives "vlan".
      cut.rest = p;
      p.insert(pos, kPlaceholder);
      cuts.push_back(std::move(cut));
    }
  }
  return true;
}

std::string_view KindOf(std::string_view word) {
  if (word == kInt) return "int";
  if (word == kParentMacro) return "pm";
  if (word == kRegexp) return "regexp";
  return "script";
}

// "$INT(min..max)" or "$INT(min..max;text)": the range of an int macro.
void ReadIntRange(TCatMacro& record) {
  const std::string_view text = record.MacroText.view();
  if (text.size() < 5 || text[4] != '(') return;
  const auto dots = text.find("..", 5);
  if (dots == std::string_view::npos) return;
  record.HasRange = true;
  std::int32_t v = 0;
  // A bound that does not convert becomes 0, so "$INT(..10)" runs from 0 to 10.
  record.RangeMin = TryConvertInteger(text.substr(5, dots - 5), v) ? v : 0;
  const std::size_t from = dots + 2;
  const auto close = text.find(')', from);
  const auto semicolon = text.find(';', from);
  std::size_t to = close == std::string_view::npos ? text.size() : close;
  if (semicolon != std::string_view::npos && semicolon < to) to = semicolon;
  record.RangeMax = TryConvertInteger(text.substr(from, to - from), v) ? v : 0;
}

// The records of the cut macros and the literal pieces around the
// placeholders left in `p`; each placeholder takes one more character with it.
void RecordsAndPieces(const std::vector<Cut>& cuts, std::string p, std::vector<TCatMacro>& records,
                      std::vector<std::string>& pieces) {
  for (const Cut& cut : cuts) {
    TCatMacro record;
    record.Kind = KindOf(cut.word);
    record.MacroText = cut.macroText;
    record.StartPos = static_cast<std::int32_t>(cut.position);
    record.EndPos = static_cast<std::int32_t>(cut.end);
    if (cut.word == kScript) record.ScriptName = cut.scriptName;
    if (cut.word == kInt) ReadIntRange(record);
    records.push_back(std::move(record));
  }
  for (auto a = p.find(kPlaceholder); a != std::string::npos; a = p.find(kPlaceholder)) {
    // A key that starts with its macro gives an empty piece, which MarkMacroValues uses to open a
    // value at the start of the name. For "vlan$MACROS$" the piece is "vlan" and the erase length
    // 13 is capped at 12, so no trailing piece follows.
    pieces.push_back(p.substr(0, a));
    p.erase(0, std::min(p.size(), a + kPlaceholder.size() + 1));
  }
  if (!p.empty()) pieces.push_back(p);
}

}  // namespace

bool HasMacroWord(std::string_view segment) noexcept {
  return segment.find(kInt) != std::string_view::npos || segment.find(kRegexp) != std::string_view::npos ||
         segment.find(kScript) != std::string_view::npos || segment.find(kParentMacro) != std::string_view::npos;
}

// Cuts the key twice, in two orders. The literal in front of a macro contains the placeholders of
// macros cut before it, so the order changes the texts. If either cut fails, the pattern comes
// back malformed and PassesLiteralTest refuses it.
TMacroKeyPattern PrepareMacroKey(const TMacrosParserHelper& key) {
  TMacroKeyPattern pattern;
  pattern.Key = key;

  std::string p(key.MacroSegment.view());
  std::vector<Cut> cuts;
  constexpr std::array<std::string_view, 4> kLiteralOrder{kInt, kRegexp, kScript, kParentMacro};
  if (!CutMacros(p, kLiteralOrder, cuts)) {
    pattern.Malformed = true;
    return pattern;
  }
  for (Cut& cut : cuts) pattern.Literals.push_back(std::move(cut.literal));

  p = std::string(key.MacroSegment.view());
  cuts.clear();
  constexpr std::array<std::string_view, 4> kRecordOrder{kInt, kParentMacro, kRegexp, kScript};
  if (!CutMacros(p, kRecordOrder, cuts)) {
    pattern.Malformed = true;
    return pattern;
  }
  for (const Cut& cut : cuts) {
    if (cut.word == kInt || cut.word == kScript) {
      // Later cuts overwrite earlier ones, so the last $INT or $SCRIPT cut decides the prefix.
      pattern.MacroPrefix = cut.rest;
      pattern.SetsMacroPrefix = true;
    }
  }
  RecordsAndPieces(cuts, std::move(p), pattern.Records, pattern.Pieces);
  return pattern;
}

bool CutMacroKey(std::string_view key, std::span<const std::string_view> words, std::vector<TCatMacro>& records,
                 std::vector<std::string>& pieces) {
  std::string p(key);
  std::vector<Cut> cuts;
  // The cut works on local copies, so a failure leaves both output lists untouched; on success the
  // results are appended to what they hold.
  if (!CutMacros(p, words, cuts)) return false;
  RecordsAndPieces(cuts, std::move(p), records, pieces);
  return true;
}

bool PassesLiteralTest(const TMacroKeyPattern& pattern, std::string& work) {
  if (pattern.Malformed) return false;
  bool allFound = true;
  for (const std::string& literal : pattern.Literals) {
    // An empty literal counts as a miss, so a key that starts with its macro does not pass.
    const auto at = literal.empty() ? std::string::npos : work.find(literal);
    if (at == std::string::npos) {
      allFound = false;
      // Later literals are still removed after a miss, which changes the text the next key is
      // tested on.
      continue;
    }
    work.erase(at, literal.size());
  }
  // A name made of literals alone has nothing left for the macro: "vlan12" leaves "12" and passes,
  // "vlan" leaves nothing and fails.
  return allFound && !work.empty();
}

// Puts an opening marker in place of each piece and a closing one at the end, then reads the text
// between them. Name "vlan12" with piece "vlan" becomes "$M+12$M-" and yields "12". A piece that
// is empty or absent from the name opens its value at the front instead.
std::vector<std::string> MarkMacroValues(const std::vector<std::string>& pieces, std::string_view name) {
  constexpr std::string_view kOpen = "$M+";
  constexpr std::string_view kClose = "$M-";
  std::vector<std::string> values;
  std::string w(name);
  for (const std::string& piece : pieces) {
    const auto at = piece.empty() ? std::string::npos : w.find(piece);
    if (at == std::string::npos) {
      w.insert(0, kOpen);
    } else {
      w.erase(at, piece.size());
      w.insert(at, kOpen);
    }
    w.append(kClose);
  }
  for (auto close = w.find(kClose); close != std::string::npos; close = w.find(kClose)) {
    const auto open = w.find(kOpen);
    std::string value;
    // An opening marker that is missing or stands after the closing one gives an empty value;
    // without this test the unsigned length would wrap.
    if (open != std::string::npos && open + kOpen.size() <= close) {
      value = w.substr(open + kOpen.size(), close - open - kOpen.size());
    }
    values.push_back(std::move(value));
    w.erase(0, std::min(w.size(), close + kClose.size() + 1));
  }
  return values;
}

bool ExtractMacroValues(const TMacroKeyPattern& pattern, std::string_view name, std::vector<TCatMacro>& records) {
  // Every value lands on the last record: a key with one macro, which is how
  // rules use them, gets its value; keys with more keep the last one.
  for (std::string& value : MarkMacroValues(pattern.Pieces, name)) {
    if (!records.empty()) records.back().MacroValue = value;
  }
  return std::none_of(records.begin(), records.end(), [](const TCatMacro& r) { return r.MacroValue.empty(); });
}

bool MacroRecordsPass(std::vector<TCatMacro>& records) {
  std::size_t count = 0;
  for (TCatMacro& r : records) {
    if (r.Kind == "int") {
      r.HadLeadingZero = false;
      std::string_view value = r.MacroValue.view();
      // One zero is dropped before converting and noted in the record, so "07" reads as 7; a lone
      // "0" stays.
      if (value.size() >= 2 && value[0] == '0') {
        r.HadLeadingZero = true;
        value.remove_prefix(1);
      }
      std::int32_t v = 0;
      if (TryConvertInteger(value, v)) {
        const double d = v;
        if (!r.HasRange || (d >= r.RangeMin && d <= r.RangeMax)) ++count;
      }
    } else {
      count = records.size();
    }
  }
  return count == records.size();
}

std::string ScriptNameIn(std::string_view text) {
  const auto word = text.find(kScript);
  if (word == std::string_view::npos) return std::string();
  const auto open = text.find('(', word);
  if (open == std::string_view::npos) return std::string();
  const auto close = text.find(')', open + 1);
  if (close == std::string_view::npos) return std::string();
  return std::string(text.substr(open + 1, close - open - 1));
}

// Lists each pair of macro segment and parent path once, in order of first appearance. The parent
// is the path up to its last colon, also when the macro stands in the middle: "a:b$INT:c" pairs
// "b$INT" with "a:b$INT".
void TMacroKeyCache::Rebuild(const TYAMLFile& rules) {
  keys_.clear();
  patterns_.clear();
  std::unordered_set<std::string> seen;
  for (const TText& path : rules.PathList()) {
    const std::string_view r = path.view();
    const auto lastColon = r.rfind(':');
    const std::string_view parent = lastColon == std::string_view::npos ? std::string_view() : r.substr(0, lastColon);
    std::size_t start = 0;
    while (true) {
      const auto colon = r.find(':', start);
      const std::string_view segment = r.substr(start, colon == std::string_view::npos ? colon : colon - start);
      if (HasMacroWord(segment)) {
        std::string pair(segment);
        pair.push_back('\0');
        pair.append(parent);
        if (seen.insert(std::move(pair)).second) keys_.push_back(TMacrosParserHelper{TText(segment), TText(parent)});
      }
      if (colon == std::string_view::npos) break;
      start = colon + 1;
    }
  }
  patterns_.reserve(keys_.size());
  for (const TMacrosParserHelper& key : keys_) patterns_.push_back(PrepareMacroKey(key));
  // Set last: if building throws, the old count remains and the next call rebuilds.
  builtFor_ = rules.ChangeCount();
}

// A rebuild replaces the list in place, so pointers to patterns hold only until the rules change
// and either getter is called again.
const std::vector<TMacroKeyPattern>& TMacroKeyCache::PatternsOf(const TYAMLFile& rules) {
  if (builtFor_ != rules.ChangeCount()) Rebuild(rules);
  return patterns_;
}

const std::vector<TMacrosParserHelper>& TMacroKeyCache::KeysOf(const TYAMLFile& rules) {
  if (builtFor_ != rules.ChangeCount()) Rebuild(rules);
  return keys_;
}

}  // namespace zkv
