// The script engine as a host uses it: register host functions by their
// declaration text, compile a script, run it, read messages and errors.
//
//   TPascalEngine engine;
//   engine.RegisterFunction("procedure Log(Message: string);",
//                           [](TPascalCall& c) { Print(c.GetString(0)); });
//   if (!engine.Compile(text)) { show engine.Messages(); }
//   else if (!engine.Run()) { show engine.RuntimeError(); }
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/host_binding.h"
#include "pascal/options.h"
#include "pascal/run_clock.h"

namespace zkv::pascal {

class TPascalProgram;

struct TPascalRuntimeError {
  std::string text;
  int row = 0;
  int col = 0;
};

class TPascalEngine {
 public:
  TPascalEngine();
  ~TPascalEngine();
  TPascalEngine(const TPascalEngine&) = delete;
  TPascalEngine& operator=(const TPascalEngine&) = delete;

  // Language options apply to scripts compiled afterwards; limits to later runs.
  TPascalOptions& Options() { return options_; }
  TPascalLimits& Limits() { return limits_; }
  // The clock `maxRunTime` is measured on; the machine's unless set (null
  // restores it). The engine does not own it.
  void SetClock(const TRunClock* clock) { clock_ = clock != nullptr ? clock : &SteadyRunClock(); }
  const TRunClock& Clock() const { return *clock_; }

  // Declaration as in a script header, e.g.
  // "Function CatStrToInt(Value: string; var OutVal:integer):boolean;".
  // False (with a reason in `error`) when it does not parse or the name is taken.
  bool RegisterFunction(std::string_view declaration, THostFunction function, std::string* error = nullptr);

  // Compiles and keeps the program for Run(); on failure Messages() holds
  // "[Error] (ROW:COL): TEXT".
  bool Compile(std::string_view text);
  const std::vector<std::string>& Messages() const { return messages_; }

  // Compiles without touching the engine's current program, for hosts that
  // cache programs by script text. Returns null on failure.
  std::shared_ptr<const TPascalProgram> CompileProgram(std::string_view text, std::vector<std::string>& messages) const;
  std::shared_ptr<const TPascalProgram> Program() const { return program_; }

  // Runs the main block of the last compiled program, or of a given one
  // compiled by this engine. False when it stopped with a runtime error.
  bool Run();
  bool Run(const TPascalProgram& program);
  const TPascalRuntimeError& RuntimeError() const { return error_; }
  // Statements executed by the last run.
  std::uint64_t LastStatementCount() const { return lastSteps_; }

 private:
  TPascalOptions options_;
  TPascalLimits limits_;
  const TRunClock* clock_ = &SteadyRunClock();
  THostFunctionTable hosts_;
  std::shared_ptr<const TPascalProgram> program_;
  std::vector<std::string> messages_;
  TPascalRuntimeError error_;
  std::uint64_t lastSteps_ = 0;
};

}  // namespace zkv::pascal
