// TRuleWalkMemo: the walks to a node's parent that ProcessMacros and the rule
// attributes repeat for every sibling while a file is read.
//
// For a node at P + ":" + N, RulePathOf walks P in the file's own tree, and the
// rule lookups walk FileName + ":" + RulePathOf(P) in the rules file before
// they look at N. The reader meets the children of one parent one after
// another, so the memo keeps those walks for the last parent seen. Reading
// only appends nodes, which never changes which node a loose lookup finds
// first; a change count that moved (a script edited the tree or the rules)
// makes the memo start over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

class TCatObjects;
class TYAMLFile;
struct TCatYAMLNestedObject;
struct TMacroKeyPattern;

class TRuleWalkMemo {
 public:
  // Makes the memo describe the parent of `path`; false when the path has no
  // parent the memo can stand for (top-level names, empty segments at the
  // end), in which case callers walk as usual.
  bool Prepare(const TYAMLFile& file, std::string_view path);

  // Valid after Prepare returned true:
  // the rules node at FileName + ":" + RulePathOf(path); nullptr when there is none.
  const TCatYAMLNestedObject* RuleNode() const;
  // The rules node at FileName + ":" + RulePathOf(parent); nullptr when there is none.
  const TCatYAMLNestedObject* ParentRuleNode() const noexcept { return parentRuleNode_; }
  // The macro key patterns of the rules file whose parent path contains
  // FileName + ":" + parent, in the rules file's order.
  const std::vector<const TMacroKeyPattern*>& Candidates(const std::vector<TMacroKeyPattern>& patterns);

 private:
  const TCatYAMLNestedObject* FoundChild() const;

  const TYAMLFile* file_ = nullptr;
  const TYAMLFile* rules_ = nullptr;
  std::uint64_t fileChanges_ = 0;
  std::uint64_t rulesChanges_ = 0;
  bool valid_ = false;
  std::string parentPath_;
  std::string_view lastSegment_;

  // RulePathOf(parent) and where its walk stopped.
  std::string parentRulePath_;
  std::string rulePathBuffer_;  // file name + ":" + parentRulePath_ + ":"
  bool parentRulePathEmpty_ = true;          // no segment appended yet
  const TCatObjects* parentList_ = nullptr;  // nullptr: the walk broke off
  // Rules nodes at FileName and at FileName + ":" + RulePathOf(parent).
  const TCatYAMLNestedObject* fileRuleNode_ = nullptr;
  const TCatYAMLNestedObject* parentRuleNode_ = nullptr;

  const std::vector<TMacroKeyPattern>* candidatesOf_ = nullptr;
  std::vector<const TMacroKeyPattern*> candidates_;
};

}  // namespace zkv
