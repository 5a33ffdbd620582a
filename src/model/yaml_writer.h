// What the writer needs to know of single values.
#pragma once

#include <string>
#include <string_view>

#include "model/scalar_writing.h"

namespace zkv {

// `value` as it must stand after "key: " (or "- ") so that it reads back as
// itself (see WrittenScalar: "Rack #2" would otherwise lose its comment-like
// tail). An empty text is written as "" so that it does not read back as
// null. What our reader cannot give back (ValueError says so) is written for
// a standard YAML reader, in double quotes with escapes.
std::string ScalarAsWritten(std::string_view value, TScalarPlace place = TScalarPlace::BlockValue);

// An array node keeps its items as written (RawValue: each item's YAML text,
// delimited). These convert between that and the items as the user reads
// them, in delimited text with quotes only where an item needs them:
// RawValue `a,"""b c"""` is shown as `a,"b c"`, and back.
std::string ArrayItemsText(std::string_view rawValue);
std::string ArrayRawValue(std::string_view itemsText);

}  // namespace zkv
