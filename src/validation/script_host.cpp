#include "validation/script_host.h"

#include <algorithm>

#include "model/debug_log.h"
#include "validation/host_functions.h"

namespace zkv {

namespace {

std::string WithoutCrLfPairs(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append("\r\n");
    out.append(lines[i]);
  }
  return out;
}

bool IsLimitError(const std::string& text) {
  return text.find("limit exceeded") != std::string::npos || text == "Stack overflow";
}

}  // namespace

TScriptHost& TScriptHost::Instance() {
  static TScriptHost host;
  return host;
}

TScriptHost::TScriptHost() {
  // Generous for checks that walk a configuration, small enough that a
  // runaway script is stopped within a fraction of a second.
  pascal::TPascalLimits& limits = engine_.Limits();
  limits.maxStatements = 2'000'000;
  limits.maxCallDepth = 256;
  limits.maxStringLength = 16u << 20;
  limits.maxArrayLength = 1u << 20;
  limits.maxMemory = 32u << 20;
  // Far more than a check needs, far less than the operation budget allows
  // to copy: text rebuilt in a loop stops here if the clock does not stop it.
  limits.maxCopiedBytes = std::uint64_t{1} << 30;
  RegisterHostFunctions(engine_, context_);
}

TScriptHost::~TScriptHost() {
  if (CurrentScriptHost() == this) InstallScriptHost(nullptr);
}

const TScriptHost::Compiled& TScriptHost::CompileCached(const std::string& text) {
  auto it = cache_.find(text);
  if (it != cache_.end()) return it->second;
  if (cache_.size() >= kMaxCachedPrograms) cache_.clear();
  Compiled compiled;
  compiled.program = engine_.CompileProgram(text, compiled.messages);
  return cache_.emplace(text, std::move(compiled)).first->second;
}

std::int32_t TScriptHost::RunScript(TYAMLFile* rules, TYAMLFile* config, TCatYAMLNestedObject* node,
                                    const std::string& scriptText, const TScriptProcessorParams& params,
                                    std::string& returnMessage, std::vector<std::string>* compilerMessages) {
  // Host functions change the model, and the model may ask for a named script
  // (a visible name): a run inside a run would overwrite the context it uses.
  if (running_) {
    WriteDebugLog("Script Executor: " + params.Executor + " - nested script run refused");
    return -1;
  }
  if (operationDepth_ > 0 && operationSpent_ >= operationBudget_) {
    if (!budgetReported_) WriteDebugLog("script budget exhausted");
    budgetReported_ = true;
    return -1;
  }
  const pascal::TRunClock& clock = engine_.Clock();
  const auto started = clock.Now();
  const std::chrono::nanoseconds left =
      operationDepth_ > 0 ? operationBudget_ - operationSpent_ : operationBudget_;
  engine_.Limits().maxRunTime = std::max(left, std::chrono::nanoseconds(1));  // zero would mean no limit
  running_ = true;
  context_.ConfigFile = config;
  context_.RulesFile = rules;
  context_.CurrentNode = node;
  context_.NeedComponentsRedraw = false;
  context_.Executor = params.Executor.str();
  context_.CheckingValue = params.CheckingValue.str();
  context_.ErrorCode = 0;

  const Compiled& compiled = CompileCached(WithoutCrLfPairs(scriptText));
  std::int32_t result = 0;
  if (compiled.program) {
    if (!engine_.Run(*compiled.program)) {
      // A failure while running is the script's own affair: the code it set
      // stands. A limit that stopped it is logged, and without a code of its
      // own the script is reported like one that did not compile.
      const pascal::TPascalRuntimeError& error = engine_.RuntimeError();
      if (IsLimitError(error.text)) {
        WriteDebugLog("Script Executor: " + context_.Executor + " - script stopped: " + error.text);
        if (context_.ErrorCode == 0) result = -1;
      }
    }
  } else {
    if (compilerMessages) *compilerMessages = compiled.messages;
    if (DebugLogEnabled()) {
      WriteDebugLog("Script Executor: " + context_.Executor);
      WriteDebugLog("Compiller Erros: " + JoinLines(compiled.messages));
    }
    result = -1;
  }
  returnMessage = context_.ReturnMessage;
  if (DebugLogEnabled()) {
    WriteDebugLog("Script Executor: " + context_.Executor);
    WriteDebugLog("Script return: " + context_.ReturnMessage);
  }
  if (result == 0) result = context_.ErrorCode;
  running_ = false;
  if (operationDepth_ > 0) operationSpent_ += clock.Now() - started;
  return result;
}

void TScriptHost::BeginOperation() {
  if (operationDepth_++ == 0) {
    operationSpent_ = std::chrono::nanoseconds(0);
    budgetReported_ = false;
  }
}

void TScriptHost::EndOperation() {
  if (operationDepth_ > 0) --operationDepth_;
}

}  // namespace zkv
