// A change set on the terminal or as JSON. Values, paths and diff lines come
// from configurations a device sent, so control characters are escaped.
#pragma once

#include <string>

#include "cli/node_json.h"
#include "compare/change_set.h"

namespace zkv::cli {

std::string_view ChangeKindWord(compare::TChangeKind kind);

// One line per parameter: "KIND<TAB>FILE<TAB>PATH<TAB>OLD<TAB>NEW"; files
// added or removed, or differing in text alone, as "KIND<TAB>FILE"; then the
// summary line.
void PrintParameterList(const compare::TChangeSet& changes);

// Every differing file's unified diff.
void PrintUnifiedText(const compare::TChangeSet& changes);

// "1 parameter in 1 file", or that nothing differs.
std::string Summary(const compare::TChangeSet& changes);

// {"equal", "summary", "files": [{"kind", "file", "hunks", "diff"}],
//  "parameters": [{"kind", "file", "path", "caption", "old", "new"}]}
Json ChangeSetJson(const compare::TChangeSet& changes);

}  // namespace zkv::cli
