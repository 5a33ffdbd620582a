/*
 * Turns model nodes into ordered JSON and prints documents on standard output. NodeJson walks a
 * subtree and has FillFields write each node's own fields, with small helpers for the nested
 * records. Text is passed on as raw bytes through TextJson, so it may be invalid UTF-8 until
 * PrintJson serializes it. Keys come out in the order they are assigned, so moving an assignment
 * changes the output.
 */
#include "cli/node_json.h"

#include <iostream>
#include <utility>

#include "cli/terminal_text.h"

namespace zkv::cli {

namespace {

Json TextJson(const TText& text) { return Json(text.str()); }

Json AddParamOptJson(const TAddParamOpt& opt) {
  Json j = Json::object();
  j["Name"] = TextJson(opt.Name);
  j["ParamName"] = TextJson(opt.ParamName);
  j["CatType"] = TextJson(opt.CatType);
  j["DefVal"] = TextJson(opt.DefVal);
  j["AddAsNode"] = opt.AddAsNode;
  j["DoOnClick"] = TextJson(opt.DoOnClick);
  j["Hint"] = TextJson(opt.Hint);
  j["NamePrefix"] = TextJson(opt.NamePrefix);
  return j;
}

// The range limits are written even when HasRange is false, so a reader of the output has to look
// at that key first.
Json MacroJson(const TCatMacro& macro) {
  Json j = Json::object();
  j["HadLeadingZero"] = macro.HadLeadingZero;
  j["Kind"] = TextJson(macro.Kind);
  j["MacroValue"] = TextJson(macro.MacroValue);
  j["ScriptName"] = TextJson(macro.ScriptName);
  j["MacroText"] = TextJson(macro.MacroText);
  j["RangeMin"] = macro.RangeMin;
  j["RangeMax"] = macro.RangeMax;
  j["StartPos"] = macro.StartPos;
  j["EndPos"] = macro.EndPos;
  j["HasRange"] = macro.HasRange;
  return j;
}

// Every field but Children, which the caller fills.
void FillFields(Json& j, const TCatYAMLNestedObject& node) {
  // Fields from the node and from its rule data are merged into one flat object; the output does
  // not show which of the two a key came from.
  const TCatRuleData& rule = node.Rule();
  j["Path"] = TextJson(node.Path);
  j["Name"] = TextJson(node.Name);
  j["RuleName"] = TextJson(node.RuleName);
  j["Value"] = TextJson(node.Value);
  j["RawValue"] = TextJson(node.RawValue);
  j["CatType"] = TextJson(node.CatType);
  j["RequiredWords"] = TextJson(rule.RequiredWords);
  j["OnChange"] = TextJson(rule.OnChange);
  j["OnCheck"] = TextJson(rule.OnCheck);
  j["Mask"] = TextJson(rule.Mask);
  j["MacroPrefix"] = TextJson(rule.MacroPrefix);
  j["Hint"] = TextJson(rule.Hint);
  j["HasRequiredWords"] = node.HasRequiredWords;
  j["IsArray"] = node.IsArray;
  j["IsBlock"] = node.IsBlock;
  j["VisibleName"] = TextJson(rule.VisibleName);
  j["Visible"] = node.Visible;
  j["ReadOnly"] = node.ReadOnly;
  j["Required"] = node.Required;
  j["CollectionKey"] = TextJson(node.CollectionKey);
  j["Comment"] = TextJson(node.Comment);
  j["IconIndex"] = node.IconIndex;
  j["InCollection"] = node.InCollection;
  j["CollectionIds"] = TextJson(node.CollectionIds());
  Json allowAdd = Json::array();
  for (const TAddParamOpt& opt : rule.AllowAdd) allowAdd.push_back(AddParamOptJson(opt));
  j["AllowAdd"] = std::move(allowAdd);
  Json macros = Json::array();
  for (const TCatMacro& macro : rule.Macros) macros.push_back(MacroJson(macro));
  j["Macros"] = std::move(macros);
}

}  // namespace

// Keeps a stack of nodes, each paired with the JSON object it has to fill. For a root with
// children A and B, two empty objects are placed in the array and both pairs are pushed. B is
// popped and filled first, yet the output still lists A before B, because each writes to its own
// slot.
Json NodeJson(const TCatYAMLNestedObject& node) {
  struct Pending {
    const TCatYAMLNestedObject* node;
    Json* target;
  };
  Json root = Json::object();
  std::vector<Pending> pending{{&node, &root}};
  while (!pending.empty()) {
    const Pending current = pending.back();
    pending.pop_back();
    FillFields(*current.target, *current.node);
    // Children has to be the last key added. An ordered_json object keeps its entries in a vector,
    // so another key added after this could move them and leave the reference dangling.
    Json& children = (*current.target)["Children"] = Json::array();
    // The array is complete before any element's address is taken, so the
    // addresses stay valid while the children are filled later.
    for (std::size_t i = 0; i < current.node->Children.size(); ++i) children.push_back(Json::object());
    for (std::size_t i = 0; i < current.node->Children.size(); ++i) {
      pending.push_back(Pending{current.node->Children[i], &children[i]});
    }
  }
  return root;
}

// Starting from an array makes an empty list print as [] and not as null.
Json TextsJson(const std::vector<TText>& texts) {
  Json j = Json::array();
  for (const TText& t : texts) j.push_back(TextJson(t));
  return j;
}

// The replace handler keeps dump() from throwing on invalid UTF-8. Controls are escaped in the
// finished text, before the line end is added, so that line end stays a real one.
void PrintJson(const Json& doc) {
  std::cout << EscapeJsonControls(doc.dump(-1, ' ', false, Json::error_handler_t::replace)) << '\n' << std::flush;
}

}  // namespace zkv::cli
