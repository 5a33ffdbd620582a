// The model runs named scripts of the rules file through this interface; the
// script host that implements it lives above the model and installs itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/text.h"

namespace zkv {

class TYAMLFile;
struct TCatYAMLNestedObject;

struct TScriptProcessorParams {
  TText Executor;       // "Validator", "Configurator" or "Customizator"
  TText CheckingValue;  // handed to the script by CatGetCheckingValue
};

class IScriptHost {
 public:
  virtual ~IScriptHost() = default;
  // Compiles and runs one script for `node` of `config`. Returns -1 when the
  // script did not compile, otherwise the error code the script left.
  virtual std::int32_t RunScript(TYAMLFile* rules, TYAMLFile* config, TCatYAMLNestedObject* node,
                                 const std::string& scriptText, const TScriptProcessorParams& params,
                                 std::string& returnMessage, std::vector<std::string>* compilerMessages) = 0;
};

// The process-wide script host; none until a program installs one.
IScriptHost* CurrentScriptHost() noexcept;
void InstallScriptHost(IScriptHost* host) noexcept;

}  // namespace zkv
