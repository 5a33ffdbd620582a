/*
 * Remembers, for the last parent path seen, where that parent's walk ended in the file's tree and
 * in the rules tree, so that a sibling costs only a lookup of its own last segment. Prepare must
 * return true first; RuleNode and Candidates then answer from the state it left.
 */
#include "model/rule_walk_memo.h"

#include "model/macro_keys.h"
#include "model/yaml_file.h"

namespace zkv {

bool TRuleWalkMemo::Prepare(const TYAMLFile& file, std::string_view path) {
  // "a:b:c" splits into parent "a:b" and last segment "c".
  const auto lastColon = path.rfind(':');
  // Paths such as "a", ":a", "a::b" or "a:" walk segments the parent's walk
  // would not stand for; they are rare and walked in full.
  if (lastColon == std::string_view::npos || lastColon == 0 || lastColon + 1 == path.size() ||
      path[lastColon - 1] == ':') {
    return false;
  }
  const std::string_view parent = path.substr(0, lastColon);
  // Set before the hit test, since siblings share the parent but not this segment. It is a view
  // into the caller's path, whose characters must outlive the RuleNode call.
  lastSegment_ = path.substr(lastColon + 1);
  const TYAMLFile* rules = file.Rules();
  if (valid_ && file_ == &file && rules_ == rules && fileChanges_ == file.ChangeCount() &&
      (rules == nullptr || rulesChanges_ == rules->ChangeCount()) && parentPath_ == parent) {
    return true;
  }

  file_ = &file;
  rules_ = rules;
  fileChanges_ = file.ChangeCount();
  rulesChanges_ = rules != nullptr ? rules->ChangeCount() : 0;
  parentPath_.assign(parent);
  // The candidates depend on the parent path as well as on the pattern list, so a new parent
  // discards them.
  candidatesOf_ = nullptr;

  // RulePathOf(parent), keeping where the walk stopped.
  parentRulePath_.clear();
  // Kept apart from parentRulePath_.empty(), because a matched node with an empty RuleName appends
  // no text yet still counts as a segment.
  parentRulePathEmpty_ = true;
  const TCatObjects* list = &file.Roots();
  std::string_view rest = parent;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view segment = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    const TCatYAMLNestedObject* found = list->FindLoose(segment);
    if (found == nullptr) {
      list = nullptr;  // no deeper segment can be found either
      break;
    }
    // A node found only loosely is still descended into but adds nothing to the rule path.
    if (found->Name.view() == segment) {
      if (!parentRulePathEmpty_) parentRulePath_.push_back(':');
      parentRulePath_.append(found->RuleName.view());
      parentRulePathEmpty_ = false;
    }
    list = &found->Children;
  }
  parentList_ = list;

  fileRuleNode_ = nullptr;
  parentRuleNode_ = nullptr;
  if (rules != nullptr) {
    // One buffer, kept between calls: this runs whenever a read moves to another parent.
    rulePathBuffer_.assign(file.FileName());
    rulePathBuffer_.push_back(':');
    fileRuleNode_ = WalkLoose(rules->Roots(), rulePathBuffer_);
    rulePathBuffer_.append(parentRulePath_);
    rulePathBuffer_.push_back(':');
    parentRuleNode_ = WalkLoose(rules->Roots(), rulePathBuffer_);
  }
  valid_ = true;
  return true;
}

const TCatYAMLNestedObject* TRuleWalkMemo::FoundChild() const {
  if (parentList_ == nullptr) return nullptr;
  const TCatYAMLNestedObject* found = parentList_->FindLoose(lastSegment_);
  return found != nullptr && found->Name.view() == lastSegment_ ? found : nullptr;
}

const TCatYAMLNestedObject* TRuleWalkMemo::RuleNode() const {
  const TCatYAMLNestedObject* found = FoundChild();
  // Without an exactly named child the last segment adds nothing to the rule path, so the parent's
  // rules node is the answer.
  if (found == nullptr) return parentRuleNode_;
  // With no parent segment appended, the child's rule name follows the file name directly.
  const TCatYAMLNestedObject* base = parentRulePathEmpty_ ? fileRuleNode_ : parentRuleNode_;
  return base != nullptr ? base->Children.FindLoose(found->RuleName.view()) : nullptr;
}

const std::vector<const TMacroKeyPattern*>& TRuleWalkMemo::Candidates(const std::vector<TMacroKeyPattern>& patterns) {
  if (candidatesOf_ != &patterns) {
    candidatesOf_ = &patterns;
    candidates_.clear();
    const std::string needle = file_->FileName() + ":" + parentPath_;
    for (const TMacroKeyPattern& pattern : patterns) {
      if (pattern.Key.RuleParentPath.view().find(needle) != std::string_view::npos) candidates_.push_back(&pattern);
    }
  }
  return candidates_;
}

}  // namespace zkv
