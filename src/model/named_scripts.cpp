// Scripts stored in the rules file under "configurator:scripts", run for a node.
#include "model/key_compare.h"
#include "model/yaml_file.h"

namespace zkv {

namespace {

// The trimmed text of the named script, or nothing when it is missing or empty.
std::string ScriptText(const TYAMLFile& rules, std::string_view name) {
  const TCatYAMLNestedObject* script = rules.FindNode("configurator:scripts:" + std::string(name));
  if (script == nullptr) return std::string();
  return std::string(TrimBlanks(script->Value.view()));
}

}  // namespace

// Fetches the script text from the rules file, hands it to the current host and returns the
// message the host filled in. The result is 0 unless the host ran the script. compilerMessages
// keeps its old text when there is no name or no rules file, and is cleared when the script or the
// host is missing.
std::string TYAMLFile::RunNamedScript(std::string_view scriptName, TCatYAMLNestedObject* node,
                                      const TScriptProcessorParams& params, std::string* compilerMessages,
                                      std::int32_t* result) {
  std::string returnMessage;
  if (result) *result = 0;
  if (scriptName.empty() || rules_ == nullptr) return returnMessage;
  const std::string text = ScriptText(*rules_, scriptName);
  IScriptHost* host = CurrentScriptHost();
  if (text.empty() || host == nullptr) {
    if (compilerMessages) compilerMessages->clear();
    return returnMessage;
  }
  std::vector<std::string> messages;
  const std::int32_t code = host->RunScript(rules_, this, node, text, params, returnMessage, &messages);
  if (result) *result = code;
  if (compilerMessages) {
    compilerMessages->clear();
    for (std::size_t i = 0; i < messages.size(); ++i) {
      // The separator goes between messages, so a single message stays as it is and the last gets
      // no line end.
      if (i > 0) compilerMessages->append("\r\n");
      compilerMessages->append(messages[i]);
    }
  }
  return returnMessage;
}

// Text without "$SCRIPT" comes back unchanged, but only for a path that exists; an unknown path or
// a macro without a bracketed name gives an empty string.
std::string TYAMLFile::ResolveScriptText(std::string_view path, std::string_view text) {
  TCatYAMLNestedObject* node = FindNode(path);
  if (node == nullptr) return std::string();
  if (text.find("$SCRIPT") == std::string_view::npos) return std::string(text);
  const std::string name = ScriptNameIn(text);
  if (name.empty()) return std::string();
  const TScriptProcessorParams params{TText("Customizator"), TText()};
  return RunNamedScript(name, node, params);
}

}  // namespace zkv
