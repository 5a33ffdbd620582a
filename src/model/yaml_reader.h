// TYAMLReader: one forward pass over the lines of a TYAMLFile that builds its
// node tree, PathList and Collections. It reads the YAML subset of device
// configurations and rules files: nested mappings by indentation, plain and
// quoted scalars, comments, block scalars, lists of scalars (bracketed or as
// dash items) and sequences of mappings. It never fails: what it cannot place
// becomes a nameless node or is skipped.
#pragma once

#include <cstdint>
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
  };
  struct OpenSequence {  // a sequence of mappings under `owner`
    TCatYAMLNestedObject* owner;
    std::size_t ownerIndent;
    std::size_t dashColumn;
    TCatYAMLCollection* item;  // the item being read
    TText key;                 // raw text of the line that opened the item
  };
  struct Block {
    bool open = false;
    bool firstLine = false;
    std::size_t keyIndent = 0;
    TCatYAMLNestedObject* node = nullptr;
    std::string text;  // collected lines, stored into the node when the block closes
  };

  void ReadEmptyLine();
  void ReadMarginLine(std::size_t index);
  void ReadRootKey(std::size_t index, std::string_view content, std::size_t indent);
  void ReadIndentedLine(std::size_t index, std::size_t indent);
  bool ReadDashLine(std::size_t index, std::size_t dashColumn);
  void ReadBlockLine(std::string_view line, std::size_t indent);
  void ReadKeyContent(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index, std::size_t indent);
  void ReadInlineList(TCatYAMLNestedObject* node, std::string_view valuePart);
  void LookAhead(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t index, std::size_t indent);
  void ReadValue(TCatYAMLNestedObject* node, std::string_view valuePart, std::size_t indent);

  TCatYAMLCollection* NewCollection(TCatYAMLNestedObject* owner, const TText& firstLine);
  void ReplaceDash(std::size_t index);
  void CloseSequences() { sequences_.clear(); }
  void CloseBlock();
  void AddPath(TCatYAMLNestedObject* node, const TText& path);
  void JoinCollection(TCatYAMLNestedObject* node, std::size_t indent);
  const OpenKey* ParentFor(std::size_t indent) const;
  TCatYAMLNestedObject* NewRoot();

  TYAMLFile& file_;
  std::vector<OpenKey> keys_;  // the chain of open keys from the key root down
  std::vector<OpenSequence> sequences_;
  Block block_;
  bool replaceNextDash_ = false;
};

}  // namespace zkv
