// What the writer needs to know of single values.
#pragma once

#include <string>
#include <string_view>

namespace zkv {

// `value` as it must stand after "key: " or "- " so that a YAML reader reads
// `value` back: as it is when it reads back as itself, else in double quotes
// with escapes ("Rack #2" would otherwise lose its comment-like tail). An
// empty text is written as "" so that it does not read back as null.
std::string ScalarAsWritten(std::string_view value);

// An array node keeps its items as written (RawValue: each item's YAML text,
// delimited). These convert between that and the items as the user reads
// them, in delimited text with quotes only where an item needs them:
// RawValue `a,"""b c"""` is shown as `a,"b c"`, and back.
std::string ArrayItemsText(std::string_view rawValue);
std::string ArrayRawValue(std::string_view itemsText);

}  // namespace zkv
