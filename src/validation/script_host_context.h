// What the host functions of a running script read and change: one set per
// process, filled by RunScript before each run.
#pragma once

#include <cstdint>
#include <string>

namespace zkv {

class TYAMLFile;
struct TCatYAMLNestedObject;

struct TScriptHostContext {
  TYAMLFile* ConfigFile = nullptr;  // the file the path-based host functions use
  TYAMLFile* RulesFile = nullptr;
  TCatYAMLNestedObject* CurrentNode = nullptr;
  std::string Executor;
  std::string CheckingValue;
  std::string ReturnMessage;  // carried over from run to run
  std::int32_t ErrorCode = 0;
  bool NeedComponentsRedraw = false;
};

}  // namespace zkv
