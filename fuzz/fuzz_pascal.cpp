// Compiles and runs arbitrary text as a script under small budgets: no input
// may crash the engine, recurse without bound or run past its limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pascal/pascal_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zkv::pascal;
  TPascalEngine engine;
  engine.Limits().maxStatements = 10'000;
  engine.Limits().maxCallDepth = 100;
  // Strings are copied on assignment, so the string limit times the array
  // limit bounds what one script can hold; these keep that under the fuzzer's
  // memory limit.
  engine.Limits().maxStringLength = 64u << 10;
  engine.Limits().maxArrayLength = 1'000;
  engine.RegisterFunction("procedure WriteDebugLog(Message: string);", [](TPascalCall&) {});
  engine.RegisterFunction("Function CatStrToInt(Value: string; var OutVal:integer):boolean;", [](TPascalCall& c) {
    c.SetInt(1, static_cast<std::int64_t>(c.GetString(0).size()));
    c.ReturnBool(!c.GetString(0).empty());
  });
  engine.RegisterFunction("procedure CatFail(Message: string);", [](TPascalCall& c) { c.Raise(c.GetString(0)); });
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (engine.Compile(text)) engine.Run();
  return 0;
}
