// Test helper: compiles and runs a script with WriteDebugLog collecting its
// lines, and reports what happened as one comparable result.
#pragma once

#include <string>
#include <vector>

#include "pascal/pascal_engine.h"

namespace zkv::pascal::test {

struct TScriptResult {
  bool compiled = false;
  bool ran = false;
  std::vector<std::string> messages;
  std::string output;  // WriteDebugLog lines joined with '\n'
  TPascalRuntimeError error;
};

inline void AddDebugLog(TPascalEngine& engine, std::string& output) {
  engine.RegisterFunction("procedure WriteDebugLog(Message: string);", [&output](TPascalCall& c) {
    if (!output.empty()) output += '\n';
    output += c.GetString(0);
  });
}

inline TScriptResult RunScript(const std::string& text, const TPascalOptions& options = {},
                               const TPascalLimits& limits = {}) {
  TScriptResult r;
  TPascalEngine engine;
  engine.Options() = options;
  engine.Limits() = limits;
  AddDebugLog(engine, r.output);
  r.compiled = engine.Compile(text);
  r.messages = engine.Messages();
  if (r.compiled) {
    r.ran = engine.Run();
    r.error = engine.RuntimeError();
  }
  return r;
}

}  // namespace zkv::pascal::test
