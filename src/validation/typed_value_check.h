// Applying the test of a "cat_type" keyword to a value: the keyword table,
// list handling, and the range test of numeric values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "validation/number_format.h"
#include "validation/value_range.h"

namespace zkv {

// The test a keyword selects. Var and Unknown both test nothing; Unknown is a
// keyword outside the table (a misspelling, "Array of int", bare "array").
enum class TValueType { Var, Int, Float, Str, Bool, IP, CIDR, IPPort, IPMcast, Unknown };

struct TTypeKeyword {
  TValueType Element = TValueType::Var;
  bool IsList = false;  // the value is split by SplitList and each element tested
};

// Keywords are compared exactly, case included, except that any keyword whose
// first five characters are "array" in any case makes a list; its element
// test is still chosen by the exact keyword ("array of int" and so on).
TTypeKeyword ReadTypeKeyword(std::string_view keyword) noexcept;

enum class TCheckFailure { Format, Range };

struct TValueFailure {
  TCheckFailure Kind = TCheckFailure::Format;
  std::int32_t ElementIndex = -1;  // position in the list from 0; -1 for a single value
  std::string ElementValue;        // the element's text; empty for a single value
  std::string Min;                 // the bounds as error texts show them, for Range
  std::string Max;
};

struct TTypedValueCheck {
  TTypeKeyword Type;
  std::vector<TValueFailure> Failures;  // in the order of the elements
  bool Passed() const noexcept { return Failures.empty(); }
};

// Tests value for keyword: the format test, then, for int and float values
// that converted, the range when one is in force. A list yields one failure
// per failing element; an empty list value has no elements and passes.
TTypedValueCheck CheckTypedValue(std::string_view keyword, std::string_view value, const TRange& range,
                                 const TNumberFormat& format);
// The same under the separators of the current locale.
TTypedValueCheck CheckTypedValue(std::string_view keyword, std::string_view value, const TRange& range);

}  // namespace zkv
