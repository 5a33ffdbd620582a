/*
 * Gives scripts their functions for reading and changing configuration nodes and for reporting
 * back. RegisterHostFunctions binds each Pascal declaration to a lambda that takes its arguments
 * by position from the call and sets the result on it. Most lambdas share the script context by
 * reference: they see the file, node and checking value set for the current run and leave
 * messages, codes and flags there for the caller. The context must therefore outlive the engine's
 * use of them. The sub-object functions instead search the loaded configurations by name.
 */
#include "validation/host_functions.h"

#include <optional>
#include <string>

#include "model/debug_log.h"
#include "model/integer_conversion.h"
#include "model/key_compare.h"
#include "model/yaml_file.h"
#include "validation/loaded_configurations.h"

namespace zkv {

namespace {

using pascal::TPascalCall;

std::string Trimmed(const TText& t) { return std::string(TrimBlanks(t.view())); }

TCatYAMLNestedObject* NodeAt(const TScriptHostContext& ctx, std::string_view path) {
  // Gives null both for a missing file and for a missing node, so callers need a single test.
  return ctx.ConfigFile ? ctx.ConfigFile->FindNode(path) : nullptr;
}

// The current node's full path (a top-level node's is its name), trimmed,
// without one trailing ":".
std::string CurrentPath(const TScriptHostContext& ctx) {
  if (ctx.CurrentNode == nullptr) return std::string();
  // For example, a node path "net:eth0:" comes out as "net:eth0", which CatGetCurrentParentPath
  // can then cut at the last colon.
  const TText& full = ctx.CurrentNode->Path.empty() ? ctx.CurrentNode->Name : ctx.CurrentNode->Path;
  std::string path = Trimmed(full);
  if (!path.empty() && path.back() == ':') path.pop_back();
  return path;
}

// Named children of the node at `path` in the loaded file `configName`; nullopt when either is missing.
std::optional<std::vector<const TCatYAMLNestedObject*>> SubObjects(std::string_view path, std::string_view configName) {
  const TYAMLFile* file = TLoadedConfigurations::Instance().Find(configName);
  if (file == nullptr) return std::nullopt;
  const TCatYAMLNestedObject* node = file->FindNode(path);
  if (node == nullptr) return std::nullopt;
  // These point into the loaded file's own nodes, so the list is for use at once, before anything
  // changes that file.
  std::vector<const TCatYAMLNestedObject*> children;
  for (const TCatYAMLNestedObject* c : node->Children) {
    if (!c->Name.empty()) children.push_back(c);  // comment and empty lines are no objects
  }
  return children;
}

// `part` picks the text to join from each child, which lets the names and values functions share
// this loop.
template <typename Part>
std::string JoinChildren(std::string_view path, std::string_view configName, Part part) {
  const auto children = SubObjects(path, configName);
  std::string out;
  // A missing file or node gives the same empty text as a node without named children;
  // CatGetSubObjectsCount tells the two apart.
  if (!children) return out;
  for (std::size_t i = 0; i < children->size(); ++i) {
    // The comma depends on the position, not on the text, so empty values keep their place: "1",
    // "" and "3" give "1,,3".
    if (i > 0) out.push_back(',');
    // `part` may return a temporary; it lives until append has copied the text behind the view.
    out.append(part((*children)[i]).view());
  }
  return out;
}

void Register(pascal::TPascalEngine& engine, std::string_view declaration, pascal::THostFunction fn) {
  std::string error;
  // The declarations are ours and fixed; a failure here is a programming error.
  if (!engine.RegisterFunction(declaration, std::move(fn), &error)) {
    WriteDebugLog("Script host: cannot register " + std::string(declaration) + ": " + error);
  }
}

}  // namespace

// Tries each child name of the path's first segment in place of "$GTTP". For "users:$GTTP:name"
// the prefix is "users:", the suffix ":name", and a child "bob" leads to a look at
// "users:bob:name". A path without the marker gives false.
bool CatValueExists(const TYAMLFile* file, std::string_view checkingPath, std::string_view value) {
  constexpr std::string_view kAnyChild = "$GTTP";
  if (file == nullptr) return false;
  const auto at = checkingPath.find(kAnyChild);
  if (at == std::string_view::npos) return false;
  const std::string_view prefix = checkingPath.substr(0, at);
  const std::string_view suffix = checkingPath.substr(at + kAnyChild.size());
  const std::string_view base = prefix.substr(0, prefix.find(':'));
  const TCatYAMLNestedObject* baseNode = file->FindNode(base);
  if (baseNode == nullptr) return false;
  std::string candidate;
  for (const TCatYAMLNestedObject* child : baseNode->Children) {
    candidate.assign(prefix);
    candidate.append(child->Name.view());
    candidate.append(suffix);
    const TCatYAMLNestedObject* node = file->FindNode(candidate);
    // Only the stored value is trimmed, so `value` has to come without blanks around it to match.
    // A candidate path that names no node is passed over.
    if (node != nullptr && TrimBlanks(node->Value.view()) == value) return true;
  }
  return false;
}

// Argument numbers in the lambdas count from 0 in the order of the declaration, so a changed
// declaration needs its numbers changed too. Names that share a type count separately: in
// "objectPath:string;Caption,Value:string;IsArray:boolean", IsArray is number 3.
void RegisterHostFunctions(pascal::TPascalEngine& engine, TScriptHostContext& ctx) {
  Register(engine, "Function CatGetLastCaptionInNode(NodePath: string):string;", [&ctx](TPascalCall& c) {
    const TCatYAMLNestedObject* n = NodeAt(ctx, c.GetString(0));
    // A missing node and a node without children both give an empty string, so a script cannot
    // tell them apart here.
    c.ReturnString(n && !n->Children.empty() ? n->Children.back()->Name.str() : std::string());
  });
  Register(engine, "Function CatGetFirstCaptionInNode(NodePath: string):string;", [&ctx](TPascalCall& c) {
    const TCatYAMLNestedObject* n = NodeAt(ctx, c.GetString(0));
    c.ReturnString(n && !n->Children.empty() ? n->Children.front()->Name.str() : std::string());
  });
  Register(engine, "Function CatGetParamValue(ObjectPath: string):string;", [&ctx](TPascalCall& c) {
    const TCatYAMLNestedObject* n = NodeAt(ctx, c.GetString(0));
    c.ReturnString(n ? Trimmed(n->Value) : std::string());
  });
  Register(engine, "Function CatStrToInt(Value: string; var OutVal:integer):boolean;", [](TPascalCall& c) {
    std::int32_t v = 0;
    const bool ok = TryConvertInteger(c.GetString(0), v);
    // The script's variable is written on failure as well, with 0. As the text "0" also gives 0,
    // only the boolean shows whether the conversion worked.
    c.SetInt(1, ok ? v : 0);
    c.ReturnBool(ok);
  });
  Register(engine, "Function CatIntToStr(Value: integer):string;",
           [](TPascalCall& c) { c.ReturnString(std::to_string(c.GetInt(0))); });
  // Only stores the message in the context; a later call in the same run replaces it.
  Register(engine, "Procedure CatReturn(Message: string);",
           [&ctx](TPascalCall& c) { ctx.ReturnMessage = c.GetString(0); });
  Register(engine, "Procedure CatReturnErrorCode(ErrorCode: integer);",
           [&ctx](TPascalCall& c) { ctx.ErrorCode = static_cast<std::int32_t>(c.GetInt(0)); });
  Register(engine, "procedure WriteDebugLog(Message: string);", [](TPascalCall& c) { WriteDebugLog(c.GetString(0)); });
  Register(engine, "procedure CatNeedComponentsRedraw;", [&ctx](TPascalCall&) { ctx.NeedComponentsRedraw = true; });
  Register(engine, "function CatGetExecutor:string;", [&ctx](TPascalCall& c) { c.ReturnString(ctx.Executor); });
  Register(engine, "function CatGetCurrentValue: string;", [&ctx](TPascalCall& c) {
    c.ReturnString(ctx.CurrentNode ? Trimmed(ctx.CurrentNode->Value) : std::string());
  });
  Register(engine, "function CatGetCurrentName: string;", [&ctx](TPascalCall& c) {
    c.ReturnString(ctx.CurrentNode ? Trimmed(ctx.CurrentNode->Name) : std::string());
  });
  Register(engine, "function CatGetCurrentPath: string;", [&ctx](TPascalCall& c) { c.ReturnString(CurrentPath(ctx)); });
  Register(engine, "function CatGetCurrentParentPath: string;", [&ctx](TPascalCall& c) {
    std::string path = CurrentPath(ctx);
    const auto colon = path.rfind(':');
    // "net:eth0:ip" becomes "net:eth0". A top-level path has no colon and is returned as it is, so
    // such a node is given as its own parent.
    if (colon != std::string::npos) path.erase(colon);
    c.ReturnString(std::move(path));
  });
  Register(engine, "function CatGetCheckingValue: string;", [&ctx](TPascalCall& c) { c.ReturnString(ctx.CheckingValue); });
  Register(engine, "function CatDeleteObject(objectPath:string): integer;", [&ctx](TPascalCall& c) {
    // Without a configuration file the result is -1; otherwise the script gets the number
    // DeleteNode returns.
    c.ReturnInt(ctx.ConfigFile ? ctx.ConfigFile->DeleteNode(c.GetString(0)) : -1);
  });
  Register(engine, "function CatAddObject(objectPath:string;Caption,Value:string;IsArray:boolean): integer;",
           [&ctx](TPascalCall& c) {
             if (ctx.ConfigFile == nullptr) return c.ReturnInt(-1);
             // A local template that carries just the caption, value and array mark; its other
             // fields keep their defaults.
             TCatYAMLNestedObject templ;
             templ.Name = c.GetString(1);
             templ.Value = c.GetString(2);
             templ.IsArray = c.GetBool(3);
             c.ReturnInt(ctx.ConfigFile->AddNode(c.GetString(0), templ));
           });
  Register(engine, "function CatEditObject(objectPath:string;Caption,Value:string): integer;", [&ctx](TPascalCall& c) {
    if (ctx.ConfigFile == nullptr) return c.ReturnInt(-1);
    const std::string& caption = c.GetString(1);
    const std::string& value = c.GetString(2);
    // An empty argument is passed on as nullopt, not as empty text, so a script cannot ask for an
    // empty value or caption this way. EditNode takes the value before the caption, the reverse of
    // the script's declaration.
    c.ReturnInt(ctx.ConfigFile->EditNode(c.GetString(0), value.empty() ? std::nullopt : std::optional<std::string>(value),
                                         caption.empty() ? std::nullopt : std::optional<std::string>(caption)));
  });
  Register(engine, "function CatValueExists(CheckingPath:string;SearchValue:string): boolean;", [&ctx](TPascalCall& c) {
    c.ReturnBool(CatValueExists(ctx.ConfigFile, c.GetString(0), c.GetString(1)));
  });
  // Captures no context: the file is found by ConfigName among the loaded configurations, so this
  // also works when the context has no file.
  Register(engine, "function CatGetSubObjectsNames(objectPath:string;ConfigName:string): string;", [](TPascalCall& c) {
    c.ReturnString(JoinChildren(c.GetString(0), c.GetString(1), [](const TCatYAMLNestedObject* n) { return n->Name; }));
  });
  Register(engine, "function CatGetSubObjectsValues(objectPath:string;ConfigName:string): string;", [](TPascalCall& c) {
    c.ReturnString(JoinChildren(c.GetString(0), c.GetString(1), [](const TCatYAMLNestedObject* n) { return n->Value; }));
  });
  Register(engine, "function CatGetSubObjectsCount(objectPath:string;ConfigName:string): integer;", [](TPascalCall& c) {
    const auto children = SubObjects(c.GetString(0), c.GetString(1));
    // -1 stands for a missing file or node, 0 for a node that exists but has no named children.
    c.ReturnInt(children ? static_cast<std::int64_t>(children->size()) : -1);
  });
}

}  // namespace zkv
