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
};

const TBuiltin* FindBuiltin(std::string_view name);
// True, False, MaxInt and the TIFException values.
bool FindBuiltinConstant(std::string_view name, const TType** type, TValue* value);

}  // namespace zkv::pascal
