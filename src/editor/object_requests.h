// Add requests: what the add-parameter and add-object menus offer for a node,
// built from its cat_allowadd rules. A request travels from the menu to the
// list editor and back to AddObject; nothing here touches a widget.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zkv {
class TYAMLFile;
}

namespace zkv::editor {

struct TCatTreeMap;

struct TAddParam {
  std::string Name;
  std::string ParamName;     // caption
  std::string DefaultValue;  // cat_defval
  std::string ValueType;     // cat_type
  std::string ParentPath;    // the node the object is added to, followed by ":" (add object)
  std::string FileName;      // that node's file (add object)
  bool Required = false;
  bool IsArray = false;
  std::string OnClickAction;  // doonclick (add parameter)
  std::string MenuName;       // "add" + encoded Name (add parameter); the plain name once removed in the list editor
  std::string Hint;           // cat_hint (add object)
};

struct TDoAddParamS {
  // "add" + the encoded option name; when the list editor hands the request
  // to AddObject, the new object's name.
  std::string MenuName;
  std::string Caption;
  std::string Action;  // "showaddform" opens the list editor
  bool IsObjectRequest = false;
  std::string Hint;
  bool HasMacros = false;
  std::string DefaultName;
  std::string NamePrefix;
  std::vector<TAddParam> Params;
};

// The menu item name of an option or parameter: "add" + its encoded name.
std::string AddMenuName(std::string_view name);

// The add-parameter request (request 0) for the node at `path` of `file`:
// the entries of its cat_allowadd rule whose name is among `missingParams`,
// in rule order. Without the rule the request has no Params.
TDoAddParamS AddParameterRequest(const TYAMLFile& file, std::string_view path,
                                 const std::vector<std::string>& missingParams);

// One add-object request per cat_allowadd option of the entry's node that is
// added as a node, in option order. Empty for a list item. Runs the default
// name's script, hence the file is not const; a script that changes the
// structure leaves `entry` stale (see TParamPanel::FollowStructureChange).
std::vector<TDoAddParamS> AddObjectRequests(TYAMLFile& file, const TCatTreeMap& entry);

}  // namespace zkv::editor
