// Macro keys of a rules file ("vlan$INT(1..4094)", "port$PARENTMACRO",
// "rx$REGEXP([0-9]+)", "if$SCRIPT(ifname)") and the matching of a node's key
// against them.
//
// A key is cut into literal text and macros once per rules file; matching a
// node then only looks for the literals in its key and reads the values the
// macros took. Keys whose macro has no closing bracket (or one too early to
// close it) cannot be cut and match nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/cat_macro.h"

namespace zkv {

class TYAMLFile;
struct TCatYAMLNestedObject;

// One macro key, prepared for matching.
struct TMacroKeyPattern {
  TMacrosParserHelper Key;
  bool Malformed = false;
  // Literal text in front of each macro, cut in the order $INT, $REGEXP,
  // $SCRIPT, $PARENTMACRO: the quick test a key must pass to be taken.
  std::vector<std::string> Literals;
  // The macro records (values still empty) and literal pieces, cut in the
  // order $INT, $PARENTMACRO, $REGEXP, $SCRIPT.
  std::vector<TCatMacro> Records;
  std::vector<std::string> Pieces;
  std::string MacroPrefix;
  bool SetsMacroPrefix = false;
};

// The macro keys of one rules file in the order their paths list them.
class TMacroKeyCache {
 public:
  // Rebuilds the list when the rules file changed since it was built.
  const std::vector<TMacroKeyPattern>& PatternsOf(const TYAMLFile& rules);
  const std::vector<TMacrosParserHelper>& KeysOf(const TYAMLFile& rules);

 private:
  void Rebuild(const TYAMLFile& rules);
  std::uint64_t builtFor_ = ~std::uint64_t{0};
  std::vector<TMacrosParserHelper> keys_;
  std::vector<TMacroKeyPattern> patterns_;
};

// True when the segment holds one of the four macro words.
bool HasMacroWord(std::string_view segment) noexcept;

// Prepares one macro key (both cuts).
TMacroKeyPattern PrepareMacroKey(const TMacrosParserHelper& key);

// The macro records (values still empty) and literal pieces of `key`, cut
// for the given macro words in that order. False when a macro has no usable
// end (no closing bracket, or one too early to close it).
bool CutMacroKey(std::string_view key, std::span<const std::string_view> words, std::vector<TCatMacro>& records,
                 std::vector<std::string>& pieces);

// The literal test: every literal found (and removed) in `work`, which must
// not be empty afterwards. `work` is not restored: the caller tests the next
// key on what is left.
bool PassesLiteralTest(const TMacroKeyPattern& pattern, std::string& work);

// The values the literal pieces leave in `name`, one per "$M-" marker: the
// pieces are marked in turn and the text between the markers taken.
std::vector<std::string> MarkMacroValues(const std::vector<std::string>& pieces, std::string_view name);

// Marks the macro values in `name` and fills the records' values. False when a
// record got no value (the key does not match).
bool ExtractMacroValues(const TMacroKeyPattern& pattern, std::string_view name, std::vector<TCatMacro>& records);

// True when every record passes its check (integers converted and in range).
bool MacroRecordsPass(std::vector<TCatMacro>& records);

// The script name of a text holding "$SCRIPT": between the first "(" at or
// after "$SCRIPT" and the next ")"; empty when there is none.
std::string ScriptNameIn(std::string_view text);

}  // namespace zkv
