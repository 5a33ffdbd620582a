// TScriptHost: compiles and runs the scripts of a rules file with the host
// functions, one run at a time, for the whole process.
//
// Compiled programs are kept by script text, so a check script that runs for
// every node of a configuration is compiled once. A script that runs too
// long, recurses too deep or holds too much memory is stopped by the
// engine's limits: a rules file that comes with a device must never freeze
// the tool.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/script_host_interface.h"
#include "pascal/pascal_engine.h"
#include "validation/script_host_context.h"

namespace zkv {

class TScriptHost : public IScriptHost {
 public:
  // The process-wide host; Install() makes the model use it for named scripts.
  static TScriptHost& Instance();
  void Install() { InstallScriptHost(this); }

  TScriptHost();
  ~TScriptHost() override;

  // Result -1 when the script did not compile, or when a limit stopped it
  // before it set an error code; otherwise the error code the script left
  // (0 when it set none).
  std::int32_t RunScript(TYAMLFile* rules, TYAMLFile* config, TCatYAMLNestedObject* node, const std::string& scriptText,
                         const TScriptProcessorParams& params, std::string& returnMessage,
                         std::vector<std::string>* compilerMessages) override;

  void BeginOperation() override;
  void EndOperation() override;
  // Script time one operation may use (2 s unless a setting says otherwise).
  // A run is stopped when it reaches what is left of it, and once it is spent
  // the operation's further runs return -1 at once. A run outside any
  // operation is an operation of its own.
  void SetOperationBudget(std::chrono::nanoseconds budget) { operationBudget_ = budget; }
  std::chrono::nanoseconds OperationBudget() const { return operationBudget_; }
  // The clock script time is measured on; the machine's unless set.
  void SetClock(const pascal::TRunClock* clock) { engine_.SetClock(clock); }

  TScriptHostContext& Context() { return context_; }
  pascal::TPascalLimits& Limits() { return engine_.Limits(); }
  std::size_t CachedPrograms() const { return cache_.size(); }

 private:
  struct Compiled {
    std::shared_ptr<const pascal::TPascalProgram> program;  // null when it did not compile
    std::vector<std::string> messages;
  };
  const Compiled& CompileCached(const std::string& text);

  static constexpr std::size_t kMaxCachedPrograms = 512;
  pascal::TPascalEngine engine_;
  TScriptHostContext context_;
  std::unordered_map<std::string, Compiled> cache_;
  bool running_ = false;
  std::chrono::nanoseconds operationBudget_ = std::chrono::seconds(2);
  std::chrono::nanoseconds operationSpent_{0};
  int operationDepth_ = 0;
  bool budgetReported_ = false;
};

}  // namespace zkv
