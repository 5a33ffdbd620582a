// TChangeSet: what differs between two configurations, as text (a unified
// diff per file) and as parameters (nodes added, removed and changed by path).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare/configuration_texts.h"
#include "compare/text_diff.h"

namespace zkv::compare {

enum class TChangeKind { Added, Removed, Changed };

struct TParameterChange {
  TChangeKind kind;
  std::string file;      // file name
  std::string path;      // node path as TYAMLFile::FindNode takes it, "interfaces:eth0:mtu"; list items by position
  std::string caption;   // as the tree shows it: the rule's visible name when the rules give one, else the key
  std::string oldValue;  // empty when Added
  std::string newValue;  // empty when Removed
  bool operator==(const TParameterChange&) const = default;
};

struct TFileChange {
  TChangeKind kind;
  std::string file;
  TTextDiff text;
};

struct TChangeSet {
  std::vector<TFileChange> files;  // only files that differ (added, removed, changed)
  // Leaves (and leafless objects) added, removed, changed, in file and document order.
  std::vector<TParameterChange> parameters;
  bool Empty() const noexcept;               // no file differs
  std::int32_t FilesWithParameterChanges() const;
  std::string UnifiedText() const;  // every file's diff, in order
};

// Compares `before` (e.g. as downloaded) with `after` (what will be sent);
// both parsed with `rules` (the bytes of a configurator.yaml: the device's,
// which check what it receives; empty: none) for the parameter side and the
// visible names.
TChangeSet BuildChangeSet(const TConfigurationTexts& before, const TConfigurationTexts& after,
                          const std::string& rules);

}  // namespace zkv::compare
