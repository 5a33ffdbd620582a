#include "editor/object_requests.h"

#include "editor/cat_tree_map.h"
#include "editor/control_names.h"
#include "model/key_compare.h"
#include "model/yaml_file.h"

namespace zkv::editor {
namespace {

// The child `key` of a rules node as a path lookup finds it: the first child
// that matches loosely, taken only when its key is exactly `key`.
const TCatYAMLNestedObject* RuleChild(const TCatYAMLNestedObject& node, std::string_view key) {
  const TCatYAMLNestedObject* child = node.Children.FindLoose(key);
  return child != nullptr && child->Name.view() == key ? child : nullptr;
}

// "true"/"yes" set, "false"/"no" clear, anything else keeps the flag.
void ReadBooleanWord(std::string_view text, bool& flag) {
  const std::string_view word = TrimBlanks(text);
  if (word == "true" || word == "yes") flag = true;
  if (word == "false" || word == "no") flag = false;
}

bool IsArrayType(std::string_view type) { return type.find("array of") != std::string_view::npos; }

// The rules node at FileName:rule path of `path`:`attribute`, nullptr when
// there are no rules or no such node. The rule path, not the node path: a
// node named by a macro key ("vlan12") has its rules under that key ("vlan$INT").
const TCatYAMLNestedObject* RuleNodeOf(const TYAMLFile& file, std::string_view path, std::string_view attribute) {
  const TYAMLFile* rules = file.Rules();
  if (rules == nullptr) return nullptr;
  std::string rulePath = file.FileName() + ":" + file.RulePathOf(path);
  rulePath += ':';
  rulePath += attribute;
  return rules->FindNode(rulePath);
}

}  // namespace

std::string AddMenuName(std::string_view name) { return "add" + EncodeControlName(name); }

TDoAddParamS AddParameterRequest(const TYAMLFile& file, std::string_view path,
                                 const std::vector<std::string>& missingParams) {
  TDoAddParamS request;
  const TCatYAMLNestedObject* allowAdd = RuleNodeOf(file, path, "cat_allowadd");
  if (allowAdd == nullptr) return request;
  for (const TCatYAMLNestedObject* option : allowAdd->Children) {
    const TCatYAMLNestedObject* nameRule = RuleChild(*option, "name");
    if (nameRule == nullptr) continue;
    const std::string_view name = TrimBlanks(nameRule->Value.view());
    for (const std::string& missing : missingParams) {
      if (missing != name) continue;
      TAddParam param;
      param.Name = std::string(name);
      param.MenuName = AddMenuName(name);
      const auto text = [&](std::string_view key, std::string& field) {
        if (const TCatYAMLNestedObject* rule = RuleChild(*option, key)) field = std::string(TrimBlanks(rule->Value.view()));
      };
      text("paramname", param.ParamName);
      text("cat_type", param.ValueType);
      param.IsArray = IsArrayType(param.ValueType);
      text("cat_defval", param.DefaultValue);
      if (const TCatYAMLNestedObject* rule = RuleChild(*option, "required")) ReadBooleanWord(rule->Value.view(), param.Required);
      text("doonclick", param.OnClickAction);
      request.Params.push_back(std::move(param));
    }
  }
  return request;
}

std::vector<TDoAddParamS> AddObjectRequests(TYAMLFile& file, const TCatTreeMap& entry) {
  std::vector<TDoAddParamS> requests;
  if (entry.IsListItem || entry.Node == nullptr) return requests;
  // The default name's script may delete or rename the node: nothing is read
  // from it once the first script has run.
  const std::vector<TAddParamOpt> options = entry.Node->Rule().AllowAdd;
  const bool hasMacros = !entry.Node->Rule().Macros.empty();
  const std::string path = entry.Path.str();
  for (const TAddParamOpt& option : options) {
    if (!option.AddAsNode) continue;
    TDoAddParamS request;
    request.MenuName = AddMenuName(option.Name.view());
    request.Caption = option.ParamName.str();
    request.Action = option.DoOnClick.str();
    request.Hint = option.Hint.str();
    request.NamePrefix = option.NamePrefix.str();
    request.DefaultName = file.ResolveScriptText(path, option.DefVal.view());
    request.HasMacros = hasMacros;
    request.IsObjectRequest = true;

    if (const TCatYAMLNestedObject* params = RuleNodeOf(file, path, std::string(option.Name.view()) + ":cat_allowadd")) {
      for (const TCatYAMLNestedObject* paramRule : params->Children) {
        if (paramRule->Name.view().empty()) continue;  // a comment line
        TAddParam param;
        param.ValueType = "var";
        param.ParentPath = path + ":";
        param.FileName = file.FileName();
        param.Required = true;
        for (const TCatYAMLNestedObject* field : paramRule->Children) {
          const std::string_view key = field->Name.view();
          const std::string value = field->Value.str();
          if (key == "name") {
            param.Name = value;
          } else if (key == "required") {
            ReadBooleanWord(value, param.Required);
          } else if (key == "cat_type") {
            param.ValueType = value;
            param.IsArray = IsArrayType(value);
          } else if (key == "cat_defval") {
            param.DefaultValue = value;
          } else if (key == "cat_hint") {
            param.Hint = value;
          } else if (key == "paramname") {
            param.ParamName = value;
          }
        }
        request.Params.push_back(std::move(param));
      }
    }
    requests.push_back(std::move(request));
  }
  return requests;
}

}  // namespace zkv::editor
