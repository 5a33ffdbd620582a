/*
 * Turns a type keyword and a value into a list of failures. The keyword is looked up in one of two
 * tables, the range is converted once into a TElementTest, and that test is applied to the whole
 * value or, for a list, to each element from SplitList. The checks themselves belong to
 * value_checks and value_range; here their results become TValueFailure entries, and a list
 * element's entry also gets its position and text.
 */
#include "validation/typed_value_check.h"

#include <optional>
#include <span>
#include <utility>

#include "validation/split_list.h"
#include "validation/value_checks.h"

namespace zkv {

namespace {

struct TKeywordEntry {
  std::string_view Keyword;
  TValueType Type;
};

constexpr TKeywordEntry kScalarKeywords[] = {
    {"var", TValueType::Var},       {"int", TValueType::Int},   {"float", TValueType::Float},
    {"str", TValueType::Str},       {"bool", TValueType::Bool}, {"ip", TValueType::IP},
    {"cidr", TValueType::CIDR},     {"ipport", TValueType::IPPort}, {"ipmcast", TValueType::IPMcast},
};

constexpr TKeywordEntry kListKeywords[] = {
    {"array of int", TValueType::Int},       {"array of float", TValueType::Float},
    {"array of ip", TValueType::IP},         {"array of cidr", TValueType::CIDR},
    {"array of ipport", TValueType::IPPort}, {"array of ipmcast", TValueType::IPMcast},
    {"array of bool", TValueType::Bool},     {"array of str", TValueType::Str},
};

// Folds A to Z by hand, so the answer does not depend on the locale. What follows the fifth
// character is not looked at.
bool StartsWithArray(std::string_view keyword) noexcept {
  constexpr std::string_view kArray = "array";
  if (keyword.size() < kArray.size()) return false;
  for (std::size_t i = 0; i < kArray.size(); ++i) {
    char c = keyword[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kArray[i]) return false;
  }
  return true;
}

// One element test with the range converted once for all elements.
class TElementTest {
 public:
  // The bounds stay empty for types other than int and float, and also when no range is in force;
  // operator() then skips the range test.
  TElementTest(TValueType type, const TRange& range, const TNumberFormat& format) : type_(type), format_(format) {
    if (type == TValueType::Int) intBounds_ = IntRangeInForce(range);
    if (type == TValueType::Float) floatBounds_ = FloatRangeInForce(range, format);
  }

  // The failure of text, with index and element text left for the caller.
  std::optional<TValueFailure> operator()(std::string_view text) const {
    switch (type_) {
      case TValueType::Int: {
        std::int32_t number = 0;
        // The range is tested only on a number that converted, so a value fails with Format or
        // with Range, not with both.
        if (!CheckInteger(text, number)) return Format();
        if (intBounds_ && !intBounds_->Contains(number)) {
          return Range(BoundText(intBounds_->Min), BoundText(intBounds_->Max));
        }
        return std::nullopt;
      }
      case TValueType::Float: {
        double number = 0;
        if (!CheckFloat(text, format_, number)) return Format();
        if (floatBounds_ && !floatBounds_->Contains(number)) {
          return Range(BoundText(floatBounds_->Min, format_), BoundText(floatBounds_->Max, format_));
        }
        return std::nullopt;
      }
      case TValueType::Str:
        return Passes(CheckText(text));
      case TValueType::Bool:
        return Passes(CheckBool(text));
      case TValueType::IP:
        return Passes(CheckIP(text));
      case TValueType::CIDR:
        return Passes(CheckCIDR(text));
      case TValueType::IPPort:
        return Passes(CheckIPPort(text));
      case TValueType::IPMcast:
        return Passes(CheckMulticast(text));
      case TValueType::Var:
      case TValueType::Unknown:
        return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  static TValueFailure Format() { return TValueFailure{}; }
  static TValueFailure Range(std::string min, std::string max) {
    TValueFailure failure;
    failure.Kind = TCheckFailure::Range;
    failure.Min = std::move(min);
    failure.Max = std::move(max);
    return failure;
  }
  static std::optional<TValueFailure> Passes(bool passed) {
    return passed ? std::nullopt : std::optional<TValueFailure>(Format());
  }

  TValueType type_;
  // Held by reference, so the caller's format must outlive this object. CheckTypedValue keeps the
  // test as a local for the length of one call.
  const TNumberFormat& format_;
  std::optional<TIntBounds> intBounds_;
  std::optional<TFloatBounds> floatBounds_;
};

}  // namespace

TTypeKeyword ReadTypeKeyword(std::string_view keyword) noexcept {
  TTypeKeyword result;
  result.IsList = StartsWithArray(keyword);
  // Stays Unknown unless the exact keyword is found. "Array of int" is a list by its first five
  // letters but matches no entry, so it ends as a list of Unknown and tests nothing.
  result.Element = TValueType::Unknown;
  const std::span<const TKeywordEntry> table = result.IsList ? std::span<const TKeywordEntry>(kListKeywords)
                                                              : std::span<const TKeywordEntry>(kScalarKeywords);
  for (const TKeywordEntry& entry : table) {
    if (entry.Keyword == keyword) result.Element = entry.Type;
  }
  return result;
}

TTypedValueCheck CheckTypedValue(std::string_view keyword, std::string_view value, const TRange& range,
                                 const TNumberFormat& format) {
  TTypedValueCheck check;
  check.Type = ReadTypeKeyword(keyword);
  const TValueType type = check.Type.Element;
  // Returns before the value is split or read, with Type filled in and no failures, so a misspelt
  // keyword counts as passed. A caller that must tell this case apart has to look at Type.
  if (type == TValueType::Var || type == TValueType::Unknown) return check;
  const TElementTest test(type, range, format);
  if (!check.Type.IsList) {
    if (auto failure = test(value)) check.Failures.push_back(std::move(*failure));
    return check;
  }
  // With "array of int", the range 1 to 10 and the value "1,abc,30", element 0 passes, element 1
  // fails with Format and element 2 with Range. An empty element is tested like the others: "a,,b"
  // as "array of str" fails at index 1.
  std::vector<std::string> elements = SplitList(value);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (auto failure = test(elements[i])) {
      failure->ElementIndex = static_cast<std::int32_t>(i);
      // The test reads the element through a view, so its text may be moved out only after the
      // test has returned.
      failure->ElementValue = std::move(elements[i]);
      check.Failures.push_back(std::move(*failure));
    }
  }
  return check;
}

TTypedValueCheck CheckTypedValue(std::string_view keyword, std::string_view value, const TRange& range) {
  // If CurrentNumberFormat returns a temporary, it lives until this whole call ends, so the
  // reference kept in TElementTest stays valid.
  return CheckTypedValue(keyword, value, range, CurrentNumberFormat());
}

}  // namespace zkv
