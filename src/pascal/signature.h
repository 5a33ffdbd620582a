// Parameter lists and result types of routines: script routines, built-ins and
// host functions share one shape so that calls are checked the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pascal/types.h"

namespace zkv::pascal {

enum class TParamMode : std::uint8_t { Value, Const, Var, Out };

struct TParam {
  std::string name;
  const TType* type = nullptr;
  TParamMode mode = TParamMode::Value;
  bool ByRef() const { return mode == TParamMode::Var || mode == TParamMode::Out; }
};

struct TSignature {
  std::string name;
  std::vector<TParam> params;
  const TType* result = &types::kVoid;
  bool IsFunction() const { return result->kind != TTypeKind::Void; }
};

}  // namespace zkv::pascal
