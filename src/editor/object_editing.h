// Structural changes of a configuration file that the editor's buttons make:
// adding an object with its parameters, adding a parameter, renaming an
// object. Additions and renames are validated and undone when validation
// fails; the caller shows the message and rebuilds the tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/object_requests.h"

namespace zkv {
class TYAMLFile;
class TConfigValidator;
}  // namespace zkv

namespace zkv::editor {

inline constexpr std::string_view kParameterExists = "Parameter already exists";
inline constexpr std::string_view kInvalidName = "Invalid name";

struct TObjectEditResult {
  // 0: the change was made. Otherwise the number of errors met.
  std::int32_t Errors = 0;
  // The text of the "Validation error" box; empty when no box is due.
  std::string Message;
  // Whether the model was touched (a failed validation undid the change).
  // When not, the dialog that asked stays open for another try.
  bool Attempted = false;
};

// parent + ":" + name; just name under the root.
std::string ChildPath(std::string_view parentPath, std::string_view name);

// Whether a key can be an object's name: the model's NameError finds nothing
// (not empty, no ":", which would split the path, and written as it stands it
// reads back as itself with its subtree).
bool IsUsableName(std::string_view name);

// Adds the object request.MenuName under `parentPath` with a parameter per
// request.Params, then validates it and each parameter; on any failure
// deletes the object again. A name already there (letter case ignored) is
// refused with "Parameter already exists" in the debug log and no box.
TObjectEditResult AddObject(TYAMLFile& file, TConfigValidator& validator, std::string_view parentPath,
                            const TDoAddParamS& request);

// Adds one parameter (not validated). The model's code: 0 added.
std::int32_t AddParameter(TYAMLFile& file, std::string_view parentPath, const TAddParam& param);

// Renames the object at `path` to prefix + text and validates it and each
// of its parameters, as AddObject does; on failure the old name comes back. A name already there (letter case
// ignored) is refused with "Parameter already exists" and a box.
TObjectEditResult RenameObject(TYAMLFile& file, TConfigValidator& validator, std::string_view path,
                               std::string_view prefix, std::string_view text);

// Whether the file's path list holds `path`, letter case ignored.
bool PathExists(const TYAMLFile& file, std::string_view path);

}  // namespace zkv::editor
