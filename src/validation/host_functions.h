// The Cat... functions scripts call to read and change the configuration.
#pragma once

#include <string_view>

#include "pascal/pascal_engine.h"
#include "validation/script_host_context.h"

namespace zkv {

// Registers the 22 host functions on `engine`, in the order the rules files'
// scripts were written against, each bound to `context`.
void RegisterHostFunctions(pascal::TPascalEngine& engine, TScriptHostContext& context);

// "$GTTP" in a path stands for every child of the node named by the path's
// first segment: true when one candidate node's trimmed value equals `value`.
bool CatValueExists(const TYAMLFile* file, std::string_view checkingPath, std::string_view value);

}  // namespace zkv
