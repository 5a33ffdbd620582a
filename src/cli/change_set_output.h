// A change set on the terminal or as JSON. Values, paths and diff lines come
// from configurations a device sent, so control characters are escaped.
#pragma once

#include <string>

#include "cli/node_json.h"
#include "compare/change_set.h"
#include "compare/send_preview.h"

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

// {"equal", "summary", "rulesDiffer", "files": [{"kind", "file", "hunks", "diff"}],
//  "parameters": [{"kind", "file", "path", "caption", "old", "new"}]}; "equal"
// is what push calls unchanged, "rulesDiffer" that the folder's rules are not
// the device's (they are never sent, so they never count as a change).
Json SendPreviewJson(const compare::TSendPreview& preview);

}  // namespace zkv::cli
