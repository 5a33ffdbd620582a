#include "editor/object_editing.h"

#include <QString>
#include <vector>

#include "model/debug_log.h"
#include "model/key_compare.h"
#include "model/scalar_writing.h"
#include "model/yaml_file.h"
#include "model/yaml_writer.h"
#include "validation/config_validator.h"

namespace zkv::editor {
namespace {

constexpr std::string_view kObjectNumber = "$PARENTMACRO";

TCatYAMLNestedObject Template(std::string_view name, std::string_view value, bool isArray) {
  TCatYAMLNestedObject node;
  node.Name = name;
  node.Value = value;
  node.IsArray = isArray;
  return node;
}

// The value is written as the panel writes an edit, so that the file reads
// back what was typed: "Rack #2" keeps its tail, an array item "#1" is not
// taken for a comment, and an empty value stays an empty text rather than
// nothing after "key:", which reads back as null.
std::int32_t AddParameterNode(TYAMLFile& file, std::string_view parentPath, const TAddParam& param) {
  const std::int32_t code = file.AddNode(parentPath, Template(param.Name, "", param.IsArray));
  if (code == 0) {
    // A default tied to the object's own number takes it from the name the
    // object now has.
    const std::string value = param.DefaultValue.find(kObjectNumber) == std::string::npos
                                  ? param.DefaultValue
                                  : file.ExpandParentMacros(param.DefaultValue, parentPath);
    file.EditNode(ChildPath(parentPath, param.Name), param.IsArray ? ArrayRawValue(value) : ScalarAsWritten(value),
                  std::nullopt);
  }
  return code;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

// Validates `path`; on failure logs the validator's lines and adds its text
// to `message`. True when valid.
bool ValidatePath(TConfigValidator& validator, TYAMLFile& file, std::string_view path, std::string& message) {
  if (validator.Validate(file.FileName(), path, file) == 0) return true;
  WriteDebugLog("Errors:");
  WriteDebugLog(validator.Errors());
  if (!message.empty()) message += "\r\n";
  message += JoinLines(validator.Errors());
  return false;
}

// The object at `path`, then each of its parameters (their paths taken
// before the first check script runs); the number of failures.
std::int32_t ValidateObject(TConfigValidator& validator, TYAMLFile& file, const std::string& path,
                            std::string& message) {
  if (!ValidatePath(validator, file, path, message)) return 1;
  std::vector<std::string> childPaths;
  if (const TCatYAMLNestedObject* object = file.FindNode(path)) {
    for (const TCatYAMLNestedObject* child : object->Children) {
      if (!child->Name.empty()) childPaths.push_back(ChildPath(path, child->Name.view()));
    }
  }
  std::int32_t errors = 0;
  for (const std::string& childPath : childPaths) {
    if (!ValidatePath(validator, file, childPath, message)) ++errors;
  }
  return errors;
}

TObjectEditResult Refused(std::string_view text, bool withBox) {
  WriteDebugLog("Errors:");
  WriteDebugLog(text);
  return TObjectEditResult{1, withBox ? std::string(text) : std::string(), false};
}

}  // namespace

std::string ChildPath(std::string_view parentPath, std::string_view name) {
  std::string path(parentPath);
  if (!path.empty()) path += ':';
  path += name;
  return path;
}

bool IsUsableName(std::string_view name) { return NameError(name).empty(); }

bool PathExists(const TYAMLFile& file, std::string_view path) {
  const QString wanted = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  for (const TText& known : file.PathList()) {
    const std::string_view k = known.view();
    if (QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())).compare(wanted, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

TObjectEditResult AddObject(TYAMLFile& file, TConfigValidator& validator, std::string_view parentPath,
                            const TDoAddParamS& request) {
  const std::string& name = request.MenuName;
  if (!IsUsableName(name)) return Refused(kInvalidName, true);
  const std::string path = ChildPath(parentPath, name);
  if (PathExists(file, path)) return Refused(kParameterExists, false);

  TObjectEditResult result;
  result.Attempted = true;
  file.AddNode(parentPath, Template(name, "", false));
  for (const TAddParam& param : request.Params) AddParameterNode(file, path, param);
  result.Errors = ValidateObject(validator, file, path, result.Message);
  if (result.Errors != 0) file.DeleteNode(path);
  return result;
}

std::int32_t AddParameter(TYAMLFile& file, std::string_view parentPath, const TAddParam& param) {
  return AddParameterNode(file, parentPath, param);
}

TObjectEditResult RenameObject(TYAMLFile& file, TConfigValidator& validator, std::string_view path,
                               std::string_view prefix, std::string_view text) {
  const std::string newName = std::string(prefix) + std::string(text);
  if (!IsUsableName(newName)) return Refused(kInvalidName, true);
  const auto colon = path.rfind(':');
  const std::string_view parentPart = colon == std::string_view::npos ? std::string_view() : path.substr(0, colon + 1);
  const std::string newPath = std::string(parentPart) + newName;
  if (PathExists(file, newPath)) return Refused(kParameterExists, true);

  TObjectEditResult result;
  result.Attempted = true;
  std::string oldName;
  if (const TCatYAMLNestedObject* node = file.FindNode(path)) {
    oldName = node->Name.str();
    file.EditNode(path, std::nullopt, newName);
  }
  // Validated as an addition is: the parameters may hold the old name (a
  // VLAN's id) and be wrong under the new one.
  result.Errors = ValidateObject(validator, file, newPath, result.Message);
  if (result.Errors != 0 && !oldName.empty()) file.EditNode(newPath, std::nullopt, oldName);
  return result;
}

}  // namespace zkv::editor
