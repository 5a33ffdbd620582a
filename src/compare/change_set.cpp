#include "compare/change_set.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "compare/edit_script.h"
#include "model/delimited_text.h"
#include "model/script_host_interface.h"
#include "model/yaml_file.h"

namespace zkv::compare {

namespace {

// One leaf (or leafless object) of a parsed file, as the change set names
// it. Views point into the parsed file, which outlives the comparison.
struct TLeaf {
  std::string path;  // list items by position: "servers:name[2]", "dns[2]"
  std::string key;   // the path without positions, what an inserted item is aligned by; empty: the path
  std::string_view caption;
  std::string_view value;
  std::string ownValue;  // the value of one item of a list of values
  bool item = false;

  std::string_view Key() const noexcept { return key.empty() ? std::string_view(path) : std::string_view(key); }
  std::string_view Value() const noexcept { return item ? std::string_view(ownValue) : value; }
};

// "name(123456789)" -> "name" and the collection id, for a node in a collection.
std::pair<std::string_view, std::string_view> SplitMemberName(std::string_view name) {
  if (name.empty() || name.back() != ')') return {name, {}};
  const std::size_t open = name.rfind('(');
  if (open == std::string_view::npos) return {name, {}};
  return {name.substr(0, open), name.substr(open + 1, name.size() - open - 2)};
}

std::string Joined(const std::string& parent, std::string_view segment) {
  std::string out;
  out.reserve(parent.size() + 1 + segment.size());
  out += parent;
  if (!parent.empty()) out += ':';
  out += segment;
  return out;
}

// `parentKey` is empty as long as no list item lies on the way: the key is the path then.
void CollectLeaves(const TCatObjects& nodes, const std::string& parentPath, const std::string& parentKey,
                   std::vector<TLeaf>& out) {
  // Collection ids are drawn at random on every read: items are named by
  // their position among the items of their parent instead.
  std::map<std::string_view, std::size_t, std::less<>> itemNumbers;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TCatYAMLNestedObject& node = *nodes[i];
    if (node.Name.empty()) {
      // A nameless node holds text the model keeps as it stood (comments, lines
      // it cannot read): no parameter, though what hangs below it may be.
      CollectLeaves(node.Children, parentPath, parentKey, out);
      continue;
    }
    std::string_view keyName = node.Name.view();
    std::string path;
    std::string key;
    if (node.InCollection) {
      const auto [name, id] = SplitMemberName(node.Name.view());
      keyName = name;
      const auto [it, added] = itemNumbers.try_emplace(id, itemNumbers.size() + 1);
      path = Joined(parentPath, std::string(name) + "[" + std::to_string(it->second) + "]");
      key = Joined(parentKey.empty() ? parentPath : parentKey, name);
    } else {
      path = Joined(parentPath, keyName);
      if (!parentKey.empty()) key = Joined(parentKey, keyName);
    }
    if (!node.Children.empty()) {
      CollectLeaves(node.Children, path, key, out);
      continue;
    }
    const std::string_view visible = node.Rule().VisibleName.view();
    const std::string_view caption = visible.empty() ? keyName : visible;
    if (!node.IsArray) {
      out.push_back(TLeaf{std::move(path), std::move(key), caption, node.Value.view(), {}, false});
      continue;
    }
    // A list of values: each item a parameter of its own, by position.
    std::vector<std::string> items = SplitDelimited(node.RawValue.view());
    for (std::size_t item = 0; item < items.size(); ++item) {
      out.push_back(TLeaf{path + "[" + std::to_string(item + 1) + "]", key.empty() ? path : key, caption, {},
                          std::move(items[item]), true});
    }
  }
}

struct TParsedFile {
  std::unique_ptr<TYAMLFile> file;
  std::vector<TLeaf> leaves;
};

TParsedFile Parse(const TFileText& text, TYAMLFile* rules) {
  TParsedFile parsed;
  parsed.file = std::make_unique<TYAMLFile>();
  parsed.file->SetRules(rules);
  parsed.file->LoadFromText(text.bytes, text.name);
  CollectLeaves(parsed.file->Roots(), {}, {}, parsed.leaves);
  return parsed;
}

TParameterChange Change(TChangeKind kind, const std::string& file, const TLeaf* before, const TLeaf* after) {
  const TLeaf& named = after != nullptr ? *after : *before;
  return TParameterChange{kind,
                          file,
                          named.path,
                          std::string(named.caption),
                          before != nullptr ? std::string(before->Value()) : std::string(),
                          after != nullptr ? std::string(after->Value()) : std::string()};
}

// The leaves of both sides aligned by key and value (an inserted list item
// shifts no other item), then a removed and an added leaf of one change that
// share a path paired as one changed value.
void CompareLeaves(const std::string& file, const std::vector<TLeaf>& before, const std::vector<TLeaf>& after,
                   std::vector<TParameterChange>& out) {
  using TKeyValue = std::pair<std::string_view, std::string_view>;
  std::vector<TKeyValue> a;
  std::vector<TKeyValue> b;
  a.reserve(before.size());
  b.reserve(after.size());
  for (const TLeaf& leaf : before) a.emplace_back(leaf.Key(), leaf.Value());
  for (const TLeaf& leaf : after) b.emplace_back(leaf.Key(), leaf.Value());
  struct THash {
    std::size_t operator()(const TKeyValue& kv) const noexcept {
      const std::hash<std::string_view> h;
      return h(kv.first) * 31 + h(kv.second);
    }
  };
  const std::vector<TEditStep> steps = EditScript<TKeyValue, THash>(a, b);

  std::vector<const TLeaf*> removed;
  std::vector<const TLeaf*> added;
  const auto flush = [&] {
    std::map<std::string_view, const TLeaf*, std::less<>> addedByPath;
    for (const TLeaf* leaf : added) addedByPath.emplace(leaf->path, leaf);
    std::set<const TLeaf*> paired;
    for (const TLeaf* old : removed) {
      const auto it = addedByPath.find(old->path);
      if (it != addedByPath.end()) {
        out.push_back(Change(TChangeKind::Changed, file, old, it->second));
        paired.insert(it->second);
        addedByPath.erase(it);  // a key written twice pairs once
      } else {
        out.push_back(Change(TChangeKind::Removed, file, old, nullptr));
      }
    }
    for (const TLeaf* leaf : added) {
      if (!paired.contains(leaf)) out.push_back(Change(TChangeKind::Added, file, nullptr, leaf));
    }
    removed.clear();
    added.clear();
  };
  for (const TEditStep& step : steps) {
    if (step.type == TEditType::Common) {
      flush();
    } else if (step.type == TEditType::Removed) {
      removed.push_back(&before[step.oldIndex]);
    } else {
      added.push_back(&after[step.newIndex]);
    }
  }
  flush();
}

const TFileText* FindFile(const TConfigurationTexts& texts, std::string_view name) {
  for (const TFileText& file : texts.files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

}  // namespace

bool TChangeSet::Empty() const noexcept { return files.empty(); }

std::int32_t TChangeSet::FilesWithParameterChanges() const {
  std::int32_t count = 0;
  const std::string* last = nullptr;
  for (const TParameterChange& change : parameters) {
    if (last == nullptr || *last != change.file) ++count;
    last = &change.file;
  }
  return count;
}

std::string TChangeSet::UnifiedText() const {
  std::string out;
  for (const TFileChange& file : files) out += file.text.unified;
  return out;
}

TChangeSet BuildChangeSet(const TConfigurationTexts& before, const TConfigurationTexts& after,
                          const std::string& rulesText) {
  TChangeSet changes;
  // The rules' visible-name scripts of every file run on one time budget.
  const TScriptOperation operation;
  std::unique_ptr<TYAMLFile> rules;
  if (!rulesText.empty()) {
    rules = std::make_unique<TYAMLFile>();
    rules->LoadFromText(rulesText, "configurator.yaml");
  }

  const auto compareFile = [&](const TFileText* old, const TFileText* now) {
    const std::string& name = now != nullptr ? now->name : old->name;
    const std::string noText;
    const std::string& oldBytes = old != nullptr ? old->bytes : noText;
    const std::string& newBytes = now != nullptr ? now->bytes : noText;
    // Only files whose bytes differ are parsed: most of a large set is untouched.
    if (old != nullptr && now != nullptr && oldBytes == newBytes) return;
    const TChangeKind kind = old == nullptr   ? TChangeKind::Added
                             : now == nullptr ? TChangeKind::Removed
                                              : TChangeKind::Changed;
    changes.files.push_back(TFileChange{kind, name, UnifiedDiff(name, name, oldBytes, newBytes)});
    const std::vector<TLeaf> none;
    TParsedFile parsedOld;
    TParsedFile parsedNew;
    if (old != nullptr) parsedOld = Parse(*old, rules.get());
    if (now != nullptr) parsedNew = Parse(*now, rules.get());
    CompareLeaves(name, old != nullptr ? parsedOld.leaves : none, now != nullptr ? parsedNew.leaves : none,
                  changes.parameters);
  };

  // Removed files first, then the files in the order they will be sent.
  for (const TFileText& old : before.files) {
    if (FindFile(after, old.name) == nullptr) compareFile(&old, nullptr);
  }
  for (const TFileText& now : after.files) compareFile(FindFile(before, now.name), &now);
  return changes;
}

}  // namespace zkv::compare
