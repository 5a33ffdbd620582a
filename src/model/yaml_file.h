// TYAMLFile: one loaded YAML file (a configuration file or the rules file
// "configurator.yaml") — its text lines, its node tree and the ordered list of
// node paths that drives the writer.
//
// Operations report signed 32-bit codes: 0 for success, negative values for
// the failures listed with each operation. Nothing throws to the caller except
// std::bad_alloc and the file-system errors of SaveToFile.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cat_macro.h"
#include "model/file_record.h"
#include "model/load_budget.h"
#include "model/macro_keys.h"
#include "model/nested_object.h"
#include "model/rule_walk_memo.h"
#include "model/script_host_interface.h"
#include "model/source_text.h"
#include "model/text.h"
#include "model/text_lines.h"
#include "model/yaml_collection.h"

namespace zkv {

class TYAMLFile {
 public:
  TYAMLFile();
  ~TYAMLFile();
  TYAMLFile(const TYAMLFile&) = delete;
  TYAMLFile& operator=(const TYAMLFile&) = delete;

  // --- Loading (each into a new object) ---
  // 0 loaded; -1 file does not exist (or cannot be read); -2 the text yields no root.
  std::int32_t LoadFromFile(const std::string& fileName);
  // 0 loaded; -3 file does not exist; -2 no rules file given; -1 the text yields no root.
  std::int32_t LoadFromFileWithRules(const std::string& fileName, TYAMLFile* rules);
  // 0 parsed; -1 the text yields no root. FileName and Directory both take `name`.
  std::int32_t LoadFromText(std::string_view text, const std::string& name);
  // Reads one file record body whose header the caller has read. Returns 0 when
  // parsed with at least one root, -1 when the text yields no root, -5 when the
  // stream holds fewer bytes than the header announces (nothing is parsed then).
  std::int32_t LoadFromStream(std::istream& stream, const FileRecordHeader& header);
  // Same with rules; does nothing (returns -2) when `rules` is none.
  std::int32_t LoadFromStreamWithRules(std::istream& stream, TYAMLFile* rules, const FileRecordHeader& header);

  // --- Reading and writing text ---
  // Rebuilds the tree from Lines(); returns the number of roots built.
  std::int32_t Parse();
  // Rebuilds Lines() from PathList(); returns the number of lines.
  std::int32_t Generate();
  // 0 written; -4 the file exists and overwrite is not set. File-system errors throw std::system_error.
  std::int32_t SaveToFile(const std::string& fileName, bool overwrite);
  // Writes one file record; returns the text length written (0 and nothing written
  // when regenerate is clear and Lines() is empty).
  std::int32_t SaveToStream(std::ostream& stream, bool regenerate);
  // Appends the record of Lines() as they stand (call Generate first to write the
  // tree); returns the text length. RecordSize() is the number of bytes it appends.
  std::int32_t AppendRecord(std::string& out) const;
  std::size_t RecordSize() const noexcept;
  // The text of Lines(), lines joined by CR LF.
  std::string GetText() const;
  // The bytes a save writes: for a file read from bytes, those bytes with the
  // lines of changed, added and removed nodes written anew in the file's own
  // style (a file nobody changed comes back byte for byte); for a file built
  // in the tool, the generated text with CR LF line ends. Leaves Lines() generated
  // only in that second case.
  std::string PreservedText();
  // Writes PreservedText() to the file, replacing it only once wholly written.
  // File-system errors throw std::system_error.
  void SavePreservedText(const std::string& fileName);
  // Whether PreservedText() gives back bytes a file was read from.
  bool HasSourceText() const noexcept { return source_.Kept(); }

  // --- Lookup and change ---
  std::int32_t FindNode(std::string_view path, TCatYAMLNestedObject*& node) const;
  TCatYAMLNestedObject* FindNode(std::string_view path) const;
  TText GetValue(std::string_view path) const;
  // 0 added; -1 parent not found or parent path not in PathList(); -2 the name
  // or the value (as written, see EditNode) would not read back as itself. Add,
  // delete and rename are refused (-1) while a visible-name script of this file runs.
  std::int32_t AddNode(std::string_view parentPath, const TCatYAMLNestedObject& templ);
  // 0 removed; -1 nothing removed.
  std::int32_t DeleteNode(std::string_view path);
  // 0 changed; -1 node not found; -2 refused: the value (as written, quotes
  // kept) or the name would not read back as itself once saved (EditError says
  // why). A value that needs quotes gets them; a block's trailing blank lines,
  // unless its header keeps them, stay blank lines after it.
  std::int32_t EditNode(std::string_view path, const std::optional<std::string>& newValue,
                        const std::optional<std::string>& newName);
  // Why EditNode would refuse these arguments, or empty when it would not.
  std::string EditError(std::string_view path, const std::optional<std::string>& newValue,
                        const std::optional<std::string>& newName) const;
  std::string RulePathOf(std::string_view nodePath) const;

  // --- Rule attributes (looked up in Rules(); defaults without rules) ---
  TText GetType(std::string_view path) const;
  TText GetHint(std::string_view path) const;
  TText GetMask(std::string_view path) const;
  TText GetOnChange(std::string_view path) const;
  TText GetOnCheck(std::string_view path) const;
  bool GetVisible(std::string_view path) const;
  bool GetReadOnly(std::string_view path) const;
  bool GetRequired(std::string_view path) const;
  std::int32_t GetIconIndex(std::string_view path) const;
  bool GetRequiredWords(std::string_view path, TText& words) const;
  TText GetVisibleName(std::string_view path, TCatYAMLNestedObject* node);
  bool GetAllowAdd(std::string_view path, TCatYAMLNestedObject* node) const;
  // Sets RuleName and the MacroPrefix and Macros rule data of `node` from the macro keys of Rules().
  void ProcessMacros(TCatYAMLNestedObject* node);
  // `text` with every "$PARENTMACRO" replaced by the first macro value of the node at `path`.
  std::string ExpandParentMacros(std::string_view text, std::string_view path) const;

  // --- Named scripts ("configurator:scripts:" + name in Rules()) ---
  // Runs the named script for `node`; returns the script's return message and
  // sets `compilerMessages` (when given) to its compiler messages joined by line
  // breaks, and `result` (when given) to the run's result (0 when nothing ran).
  std::string RunNamedScript(std::string_view scriptName, TCatYAMLNestedObject* node,
                             const TScriptProcessorParams& params, std::string* compilerMessages = nullptr,
                             std::int32_t* result = nullptr);
  // The answer of the script a "$SCRIPT(name)" text names, or the text itself.
  std::string ResolveScriptText(std::string_view path, std::string_view text);

  // --- Fields ---
  const TTextLines& Lines() const noexcept { return lines_; }
  TTextLines& Lines() noexcept { return lines_; }
  TYAMLFile* Rules() const noexcept { return rules_; }
  void SetRules(TYAMLFile* rules) noexcept { rules_ = rules; }
  char Separator() const noexcept { return ':'; }
  const std::string& FileName() const noexcept { return fileName_; }
  const std::string& Directory() const noexcept { return directory_; }
  const TCatObjects& Roots() const noexcept { return roots_; }
  const std::vector<TText>& PathList() const noexcept { return pathList_; }
  const std::vector<std::unique_ptr<TCatYAMLCollection>>& Collections() const noexcept { return collections_; }
  // Lines after the last entry (comments, blank lines, kept text), written at the end.
  const std::vector<TCatKeptLine>& Trailing() const noexcept { return trailing_; }
  // Numbers (from 1) of the lines read that the model does not represent and
  // keeps as they stood, so that a save removes no line.
  const std::vector<std::int32_t>& KeptLines() const noexcept { return keptLines_; }
  // The macro keys the last ProcessMacros call gathered from Rules().
  const std::vector<TMacrosParserHelper>& MacroKeys() const noexcept;
  // Counts every change of the tree or PathList; caches built from a file compare it.
  std::uint64_t ChangeCount() const noexcept { return changeCount_; }
  // Counts the changes that can free or move nodes (load, add, delete, rename).
  // Whoever keeps a node pointer across a script run compares it before and
  // after, and looks the node up again by its path when it moved.
  std::uint64_t StructureGeneration() const noexcept { return structureGeneration_; }
  // A budget the next loads are held to (see TLoadBudget); none by default.
  void SetLoadBudget(TLoadBudget* budget) noexcept { loadBudget_ = budget; }

 private:
  friend class TYAMLReader;
  enum class AttributeOrder { Read, Added };
  void EvaluateRuleAttributes(TCatYAMLNestedObject* node, std::string_view path, AttributeOrder order);
  TText VisibleNameFrom(const TCatYAMLNestedObject* attr, std::string_view path, TCatYAMLNestedObject* node);
  TCatYAMLNestedObject* WalkExact(std::string_view path) const;
  // `path` with every segment spelled as the node it loosely matches.
  std::string CanonicalPath(std::string_view path) const;
  void SetNames(const std::string& fileName, const std::string& directory);
  void Clear();
  // Bumps both counters; false (and nothing counted) while the structure is held.
  bool BeginStructureChange();
  // Takes `node` and every node below it out of the collections' member lists.
  void ForgetCollectionMembers(const TCatYAMLNestedObject& node);
  // Every load turns the bytes read into Lines() here (a byte-order mark
  // dropped, UTF-16 made UTF-8) and keeps them for PreservedText, which
  // writes a changed file back in the same encoding.
  void TakeBytes(std::string bytes);
  std::string PatchedSourceText() const;

  TTextLines lines_;
  TYAMLFile* rules_ = nullptr;
  std::string fileName_;
  std::string directory_;
  TCatObjects roots_;
  std::vector<TText> pathList_;
  std::vector<std::unique_ptr<TCatYAMLCollection>> collections_;
  std::vector<TCatKeptLine> trailing_;
  std::vector<std::int32_t> keptLines_;
  const std::vector<TMacrosParserHelper>* macroKeys_ = nullptr;
  std::uint64_t changeCount_ = 0;
  std::uint64_t structureGeneration_ = 0;
  // Set while a visible-name script runs: the caller is in the middle of
  // filling a node it holds, so the structure stays as it is until it returns.
  int structureHeld_ = 0;
  TSourceText source_;
  bool sourceFresh_ = false;            // kept by a load for the Parse that follows it
  std::uint64_t sourceChangeCount_ = 0;  // ChangeCount() once the kept text was read
  bool sourceNumbered_ = false;          // every line of it within a node's SourceLine
  std::vector<std::int32_t> deletedSourceLines_;  // lines (from 0) of read nodes deleted since
  mutable std::unique_ptr<TMacroKeyCache> macroCache_;  // kept on a rules file for its users
  std::unique_ptr<TRuleWalkMemo> readMemo_;             // only while Parse runs
  TLoadBudget* loadBudget_ = nullptr;
};

}  // namespace zkv
