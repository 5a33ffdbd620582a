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
  // One operation (a load with rules, a validation, an apply) runs its scripts
  // on one budget of time, so a rules file whose scripts all run to their limit
  // cannot hold the tool for minutes. Nested operations join the outer one.
  virtual void BeginOperation() {}
  virtual void EndOperation() {}
};

// The process-wide script host; none until a program installs one.
IScriptHost* CurrentScriptHost() noexcept;
void InstallScriptHost(IScriptHost* host) noexcept;

// Marks one operation on the installed host for as long as it lives.
class TScriptOperation {
 public:
  TScriptOperation() : host_(CurrentScriptHost()) {
    if (host_ != nullptr) host_->BeginOperation();
  }
  ~TScriptOperation() {
    if (host_ != nullptr) host_->EndOperation();
  }
  TScriptOperation(const TScriptOperation&) = delete;
  TScriptOperation& operator=(const TScriptOperation&) = delete;

 private:
  IScriptHost* host_;
};

}  // namespace zkv
