// TYAMLReader: one forward pass over the lines of a TYAMLFile that builds its
// node tree, PathList and Collections. It reads the YAML subset of device
// configurations and rules files: nested mappings by indentation, plain and
// quoted scalars, comments, block scalars, lists of scalars (bracketed or as
// dash items) and sequences of mappings. It never fails: what it cannot place
// becomes a nameless node or is skipped.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/yaml_file.h"

namespace zkv {

// A value as the model stores it: the raw text without its double quotes
// (every '"', as devices expect; the reader and EditNode share it).
std::string RemoveDoubleQuotes(std::string_view s);

// Reseeds the generator of collection ids (tests use it for repeatable ids).
void SeedCollectionIds(std::uint32_t seed);

// The closing quote of the quoted scalar that starts at `open` ('"' with
// backslash escapes, or "'" with doubled quotes), or npos.
std::size_t QuoteEnd(std::string_view s, std::size_t open) noexcept;
// Where the key of a key line ends: the ":" after a quoted key, else the first
// ":" followed by a blank or the end of the line; npos when the line holds no key
// (or one that starts with ":", or a key holding ":#", which a path could not
// tell from a comment).
std::size_t KeyColon(std::string_view content) noexcept;
// Where a comment starts in the value part of a line: a "#" at the start of the
// content or after a blank, outside a quoted scalar or a flow collection's
// quotes; npos when there is none.
std::size_t CommentStart(std::string_view value) noexcept;
// The indentation a block header gives its text, counted from its key's
// column ("|2" gives 2), or 0 when the header leaves it to the first line.
std::size_t BlockIndentIndicator(std::string_view header) noexcept;
// Whether a block header keeps the blank lines at the end of its text ("|+").
bool BlockHeaderKeeps(std::string_view header) noexcept;

class TYAMLReader {
 public:
  explicit TYAMLReader(TYAMLFile& file) : file_(file) {}
  // Returns the number of roots built (roots of empty and comment lines included).
  std::int32_t Run();

  // Deeper lines are kept, but placed at this depth: paths stay bounded.
  // Far beyond any real file; the validator refuses nodes placed that deep.
  static constexpr std::size_t kMaxDepth = 1024;

 private:
  struct OpenKey {  // a key node that may take children, with its line's indentation
    TCatYAMLNestedObject* node;
    std::size_t indent;
    TText path;  // the path its children extend
    std::int32_t depth;  // segments in `path`
  };
  struct OpenSequence {  // a sequence of mappings under `owner`
    TCatYAMLNestedObject* owner;
    std::size_t ownerIndent;
    std::size_t dashColumn;
    std::int32_t ownerDepth;
    TCatYAMLCollection* item;  // the item being read; none before the first mapping item
    TText key;                 // raw text of the line that opened the item
    std::string ids;           // ids of its items, each followed by ";", given to the owner when it closes
  };
  struct Block {
    bool open = false;
    std::size_t keyIndent = 0;
    std::size_t base = 0;  // indentation of the block's text; 0 until its first line sets it
    TCatYAMLNestedObject* node = nullptr;
    std::string text;  // lines relative to `base`, stored into the node when the block closes
    bool keep = false;  // "|+": blank lines at its end are its text
    std::vector<std::size_t> blanks;  // blank lines read since its last text line
  };
  enum class DashLine { Rewritten, Taken, NotInSequence };

  void ReadEmptyLine();
  void ReadComment(std::size_t index, std::size_t indent);
  void ReadMarginLine(std::size_t index);
  void ReadRootKey(std::size_t index, std::string_view content, std::size_t indent);
  void ReadIndentedLine(std::size_t index, std::size_t indent);
  DashLine ReadDashLine(std::size_t index, std::size_t dashColumn);
  void ReadBlockLine(std::string_view line, std::size_t indent);
  void ReadKeyContent(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index, std::size_t indent,
                      std::int32_t depth);
  void ReadInlineList(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index, std::size_t indent);
  void LookAhead(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index, std::size_t indent,
                 std::int32_t depth);
  void ReadValue(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t indent);

  TCatYAMLCollection* NewCollection(OpenSequence& sequence, const TText& firstLine);
  void ReplaceDash(std::size_t index);
  void CloseSequence();
  void CloseSequences() {
    while (!sequences_.empty()) CloseSequence();
  }
  void CloseBlock();
  // Closes the block; the blank lines that followed its text are read as such.
  void EndBlock();
  void AddPath(TCatYAMLNestedObject* node, const TText& path);
  void JoinCollection(TCatYAMLNestedObject* node, std::size_t indent);
  const OpenKey* ParentFor(std::size_t indent) const;
  // Removes the indentation that every content line of a document shares.
  void MoveDocumentsToMargin();
  // The smallest indentation of a content line after `index` in its document.
  std::size_t LeftmostColumnAfter(std::size_t index);
  TCatYAMLNestedObject* NewRoot();
  // Lines kept around the entries wait here for the next key node.
  void Keep(TCatKeptLine::Kind kind, std::int32_t level, std::string_view text);
  // Keeps line `index` as it stands, or moved by `shift` columns and kept at
  // or right of column `floor` (the other lines of a kept item).
  void KeepVerbatim(std::size_t index, std::ptrdiff_t shift = 0, std::ptrdiff_t floor = 0);
  void TakeKept(TCatYAMLNestedObject* node);

  TYAMLFile& file_;
  std::vector<OpenKey> keys_;  // the chain of open keys from the key root down
  std::vector<OpenSequence> sequences_;
  Block block_;
  std::vector<TCatKeptLine> kept_;
  std::vector<std::uint8_t> taken_;  // lines a list above has read as its items
  std::ptrdiff_t keptColumn_ = -1;   // deeper lines continue the text kept last
  std::ptrdiff_t keptShift_ = 0;     // columns those lines move by (with a kept item)
  std::ptrdiff_t keptFloor_ = 0;     // and the column they stay at or right of; 0 unless after a kept item
  std::size_t commentAfterBlock_ = std::numeric_limits<std::size_t>::max();  // the line of a comment that ended a block
  const TCatYAMLNestedObject* commentAfterBlockKey_ = nullptr;  // and the block's key
  std::vector<std::size_t> leftmostAfter_;  // see LeftmostColumnAfter; empty until first asked
};

}  // namespace zkv
