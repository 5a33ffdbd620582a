// Routines and constants every script sees without declaring them. Built-ins
// with one fixed signature are declared by declaration text, like host
// functions; the rest (Length of a string or an array, Inc on any ordinal,
// High of a type, ...) build their own nodes.
#pragma once

#include <string_view>
#include <vector>

#include "pascal/calls.h"
#include "pascal/expressions.h"
#include "pascal/signature.h"

namespace zkv::pascal {

class TResolver;

using TBuiltinMaker = TExprPtr (*)(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos);

struct TBuiltin {
  std::string_view name;
  TBuiltinMaker make = nullptr;        // generic built-ins
  const TSignature* fixed = nullptr;   // fixed-signature built-ins
  TBuiltinFunction function = nullptr;
  bool takesType = false;              // High(Integer), Low(TColor)
  // Depends on its arguments alone, so it folds when they are constants.
  bool pure = false;
};

struct TSymbol;

// What a name means when the script does not declare it: a built-in type or
// constant (True, MaxInt, erCustomError, ...) as a symbol, or a built-in routine.
struct TBuiltinName {
  const TSymbol* symbol = nullptr;
  const TBuiltin* builtin = nullptr;
};
TBuiltinName FindBuiltinName(std::string_view name);

}  // namespace zkv::pascal
