// Splitting of comma-separated values: array values and parameter lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zkv {

// Splits at each ","; elements are not trimmed. An element that begins with a
// double quote runs to its closing quote, may hold commas, loses the
// enclosing quotes and reads a doubled quote as one. Text between a closing
// quote and the next comma is kept as written; a quote that is never closed
// runs to the end of the value. An empty value has no elements; "1,,2" has
// three, and a leading or trailing comma gives an empty first or last one.
std::vector<std::string> SplitList(std::string_view value);

}  // namespace zkv
