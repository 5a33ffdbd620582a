/*
 * Supplies the names a script can use without declaring them: types, constants and routines, all
 * found through FindBuiltinName. Routines come in two kinds. Those with a fixed signature pair a
 * Pascal declaration with a C++ function that reads its arguments from the call object. Generic
 * ones have a maker that checks the arguments while the script is resolved and returns a constant
 * or an expression node, which does its work when evaluated. Both name tables are built on first
 * use, and routine declarations are parsed with the type names already in place. Work on long
 * strings and arrays is checked or counted through the run context.
 */
#include "pascal/builtins.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "pascal/lexer.h"
#include "pascal/parser.h"
#include "pascal/real_text.h"
#include "pascal/resolver.h"
#include "pascal/scope.h"

namespace zkv::pascal {

namespace {

// ---- text helpers ----------------------------------------------------------

// Accepts optional leading blanks, a sign, then decimal digits or $hex / 0x hex.
bool ParseIntText(const std::string& s, std::int64_t low, std::int64_t high, std::int64_t& out) {
  // Only leading spaces and tabs are skipped. A trailing blank makes the text invalid, because the
  // digits must reach the very end.
  std::size_t p = 0;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  bool negative = false;
  // The sign comes before the hex prefix, so "-$10" is read as -16.
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) negative = s[p++] == '-';
  int base = 10;
  if (p < s.size() && s[p] == '$') {
    base = 16;
    ++p;
  } else if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
    base = 16;
    p += 2;
  }
  // A sign or prefix with no digits behind it, such as "-" or "$", is no number.
  if (p >= s.size()) return false;
  // The digits are read unsigned, so that the magnitude of INT64_MIN, one more than INT64_MAX,
  // still fits. It also makes from_chars refuse a second minus sign.
  std::uint64_t magnitude = 0;
  const auto res = std::from_chars(s.data() + p, s.data() + s.size(), magnitude, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  if (negative) {
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return false;
    // The subtraction is unsigned because negating INT64_MIN as a signed value would overflow. A
    // magnitude of 9223372036854775808 becomes INT64_MIN here.
    out = static_cast<std::int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return false;
    out = static_cast<std::int64_t>(magnitude);
  }
  // `out` is already set when the range test fails, so callers may use it only after a true
  // result. "$80000000" is 2147483648 and not a negative bit pattern, so it fails the 32-bit
  // range.
  return out >= low && out <= high;
}

// Control characters and NUL count as blanks too. The cast keeps bytes from 128 up from turning
// negative, and so blank, where char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// An all-blank text moves `b` up to `e`, and the second loop stops at `b`, so the result is empty
// and the length never goes below zero.
std::string TrimText(const std::string& s, bool left, bool right) {
  std::size_t b = 0;
  std::size_t e = s.size();
  if (left) {
    while (b < e && IsBlank(s[b])) ++b;
  }
  if (right) {
    while (e > b && IsBlank(s[e - 1])) --e;
  }
  return s.substr(b, e - b);
}

// Changes ASCII letters alone. Bytes from 128 up pass through as they are, so the length stays the
// same and UTF-8 sequences stay whole.
std::string CaseText(std::string s, bool upper) {
  for (char& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string Pad(TPascalCall& c, char fill, bool left) {
  const std::string& s = c.GetString(0);
  const std::int64_t len = c.GetInt(1);
  // A text that is long enough is returned uncut. This also catches a negative length, so the
  // casts to size_t below get positive values.
  if (len <= static_cast<std::int64_t>(s.size())) return s;
  c.Context().CheckStringLength(static_cast<std::size_t>(len), c.Pos());
  // For "42" padded to 5 with '0' this is "000", which gives "00042" when put on the left.
  const std::string padding(static_cast<std::size_t>(len) - s.size(), fill);
  return left ? padding + s : s + padding;
}

// Expects a value already made whole by the caller. The test is written as a negation so that NaN
// fails it too. The upper bound is exclusive because 2^63 is a double but no Int64.
std::int64_t RoundToInt(TPascalCall& c, double v) {
  // Out-of-range conversions would be undefined in C++; the script gets an error.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) {
    TRunContext::ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, c.Pos());
  }
  return static_cast<std::int64_t>(v);
}

// ---- fixed-signature built-ins -------------------------------------------

struct TFixedEntry {
  std::string_view name;
  // Parsed when the routine table is built. The function reads its arguments by position, so the
  // order of parameters here must match the indexes it uses.
  std::string_view declaration;
  TBuiltinFunction function;
  bool pure = false;  // folds in constant expressions
};

const TFixedEntry kFixed[] = {
    {"IntToStr", "function IntToStr(Value: Int64): string;",
     [](TPascalCall& c) { c.ReturnString(std::to_string(c.GetInt(0))); }},
    {"StrToInt", "function StrToInt(S: string): Integer;",
     [](TPascalCall& c) {
       std::int64_t v = 0;
       // Invalid or out-of-range text gives -1 and no exception, so a script cannot tell it from
       // the text "-1". StrToIntDef lets the script choose the fallback.
       c.ReturnInt(ParseIntText(c.GetString(0), INT32_MIN, INT32_MAX, v) ? v : -1);
     }},
    {"StrToIntDef", "function StrToIntDef(S: string; Default: Integer): Integer;",
     [](TPascalCall& c) {
       std::int64_t v = 0;
       c.ReturnInt(ParseIntText(c.GetString(0), INT32_MIN, INT32_MAX, v) ? v : c.GetInt(1));
     }},
    {"StrToInt64", "function StrToInt64(S: string): Int64;",
     [](TPascalCall& c) {
       std::int64_t v = 0;
       c.ReturnInt(ParseIntText(c.GetString(0), INT64_MIN, INT64_MAX, v) ? v : -1);
     }},
    {"StrToInt64Def", "function StrToInt64Def(S: string; Default: Int64): Int64;",
     [](TPascalCall& c) {
       std::int64_t v = 0;
       c.ReturnInt(ParseIntText(c.GetString(0), INT64_MIN, INT64_MAX, v) ? v : c.GetInt(1));
     }},
    {"FloatToStr", "function FloatToStr(Value: Extended): string;",
     [](TPascalCall& c) { c.ReturnString(FloatText(c.GetReal(0))); }},
    {"StrToFloat", "function StrToFloat(S: string): Extended;",
     [](TPascalCall& c) {
       const std::string t = TrimText(c.GetString(0), true, true);
       // A leading plus is skipped here, before ParseRealText gets the text.
       std::size_t p = (!t.empty() && t[0] == '+') ? 1 : 0;
       double v = 0;
       if (!ParseRealText(std::string_view(t).substr(p), v)) {
         // The message carries the text as the script passed it, blanks included.
         TRunContext::Throw(TExceptionKind::ConvertError, msg::InvalidFloat(c.GetString(0)), c.Pos());
       }
       c.ReturnReal(v);
     }},
    {"Delete", "procedure Delete(var S: string; Index, Count: Integer);",
     [](TPascalCall& c) {
       // A reference into the argument, not a copy: the var parameter is edited in place.
       std::string& s = c.Arg(0).s;
       const std::int64_t index = c.GetInt(1);
       const std::int64_t count = c.GetInt(2);
       // An index outside the text or a count below one leaves the text alone. Past this point
       // index - 1 is a valid offset.
       if (index < 1 || index > static_cast<std::int64_t>(s.size()) || count <= 0) return;
       c.Context().CountCopy(s.size() - static_cast<std::size_t>(index - 1), c.Pos());  // the tail moves
       // erase stops at the end of the text, so deleting 10 characters from index 4 of "abcde"
       // leaves "abc".
       s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
     }},
    {"Insert", "procedure Insert(Source: string; var S: string; Index: Integer);",
     [](TPascalCall& c) {
       const std::string& src = c.GetString(0);
       std::string& s = c.Arg(1).s;
       // The joined length is checked before anything is changed.
       c.Context().CheckStringLength(s.size() + src.size(), c.Pos());
       std::int64_t index = c.GetInt(2);
       if (index < 1) index = 1;
       // An index past the end appends: with 3 characters, index 9 becomes 4, which is offset 3.
       // Index 3 still inserts before the last character.
       if (index > static_cast<std::int64_t>(s.size())) index = static_cast<std::int64_t>(s.size()) + 1;
       c.Context().CountCopy(s.size() + src.size(), c.Pos());
       // Must be taken before the insert, as Recount needs the old heap size to compare with the
       // new one.
       const std::size_t heapBefore = HeapBytes(s);
       s.insert(static_cast<std::size_t>(index - 1), src);
       c.Context().Recount(heapBefore, s, c.Pos());
     }},
    {"UpperCase", "function UpperCase(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(CaseText(c.GetString(0), true)); }},
    {"LowerCase", "function LowerCase(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(CaseText(c.GetString(0), false)); }},
    {"AnsiUpperCase", "function AnsiUpperCase(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(CaseText(c.GetString(0), true)); }},
    {"AnsiLowerCase", "function AnsiLowerCase(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(CaseText(c.GetString(0), false)); }},
    {"Trim", "function Trim(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(TrimText(c.GetString(0), true, true)); }},
    {"TrimLeft", "function TrimLeft(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(TrimText(c.GetString(0), true, false)); }},
    {"TrimRight", "function TrimRight(S: string): string;",
     [](TPascalCall& c) { c.ReturnString(TrimText(c.GetString(0), false, true)); }},
    {"PadL", "function PadL(S: string; Len: Integer): string;",
     [](TPascalCall& c) { c.ReturnString(Pad(c, ' ', true)); }},
    {"PadR", "function PadR(S: string; Len: Integer): string;",
     [](TPascalCall& c) { c.ReturnString(Pad(c, ' ', false)); }},
    {"PadZ", "function PadZ(S: string; Len: Integer): string;",
     [](TPascalCall& c) { c.ReturnString(Pad(c, '0', true)); }},
    {"StringOfChar", "function StringOfChar(C: Char; Count: Integer): string;",
     [](TPascalCall& c) {
       const std::int64_t n = c.GetInt(1);
       // Leaves before the cast to size_t, which would turn a negative count into a huge one.
       if (n <= 0) return;
       c.Context().CheckStringLength(static_cast<std::size_t>(n), c.Pos());
       c.ReturnString(std::string(static_cast<std::size_t>(n), c.GetChar(0)));
     }},
    {"Chr", "function Chr(X: Integer): Char;",
     [](TPascalCall& c) {
       const std::int64_t v = c.GetInt(0);
       if (v < 0 || v > 255) TRunContext::ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, c.Pos());
       c.ReturnInt(v);
     },
     true},
    {"Sqrt", "function Sqrt(X: Extended): Extended;", [](TPascalCall& c) { c.ReturnReal(std::sqrt(c.GetReal(0))); }},
    {"Sin", "function Sin(X: Extended): Extended;", [](TPascalCall& c) { c.ReturnReal(std::sin(c.GetReal(0))); }},
    {"Cos", "function Cos(X: Extended): Extended;", [](TPascalCall& c) { c.ReturnReal(std::cos(c.GetReal(0))); }},
    {"Pi", "function Pi: Extended;", [](TPascalCall& c) { c.ReturnReal(3.14159265358979323846); }, true},
    {"Int", "function Int(X: Extended): Extended;", [](TPascalCall& c) { c.ReturnReal(std::trunc(c.GetReal(0))); }},
    // Round halves to even, like the runtime these scripts were written for.
    {"Round", "function Round(X: Extended): Int64;",
     [](TPascalCall& c) { c.ReturnInt(RoundToInt(c, std::nearbyint(c.GetReal(0)))); }, true},
    {"Trunc", "function Trunc(X: Extended): Int64;",
     [](TPascalCall& c) { c.ReturnInt(RoundToInt(c, std::trunc(c.GetReal(0)))); }, true},
    {"RaiseException", "procedure RaiseException(Ex: TIFException; Msg: string);",
     [](TPascalCall& c) {
       // The ordinal of the script's enumeration is cast straight to TExceptionKind, so enumNames
       // in types::kExceptionKind must keep the order of the C++ enumeration.
       TRunContext::Throw(static_cast<TExceptionKind>(c.GetInt(0)), c.GetString(1), c.Pos());
     }},
    {"ExceptionToString", "function ExceptionToString(Ex: TIFException; Param: string): string;",
     [](TPascalCall& c) {
       c.ReturnString(msg::ExceptionText(static_cast<TExceptionKind>(c.GetInt(0)), c.GetString(1)));
     }},
    {"ExceptionType", "function ExceptionType: TIFException;",
     [](TPascalCall& c) {
       const TScriptException* e = c.Context().Handling();
       // With no exception being handled the result is 0, the ordinal Symbols() gives to the first
       // exception name. ExceptionParam returns an empty text in that case.
       c.ReturnInt(e != nullptr ? static_cast<std::int64_t>(e->Kind()) : 0);
     }},
    {"ExceptionParam", "function ExceptionParam: string;",
     [](TPascalCall& c) {
       const TScriptException* e = c.Context().Handling();
       c.ReturnString(e != nullptr ? e->Text() : std::string());
     }},
};

// ---- generic built-ins ---------------------------------------------------------

void Arity(const std::vector<TExprPtr>& args, std::size_t low, std::size_t high, TSourcePos pos) {
  // Both bounds are inclusive. The makers call this first because they then index `args` without
  // looking at its size.
  if (args.size() < low || args.size() > high) TResolver::Fail(pos, msg::kInvalidParamCount);
}

// One more than the deepest argument, so a call without arguments has depth 1.
int Depth(const std::vector<TExprPtr>& args) {
  int d = 0;
  for (const TExprPtr& a : args) d = std::max(d, a->depth);
  return d + 1;
}

// Base of the nodes below: arguments plus the usual bookkeeping.
class TBuiltinExpr : public TExpr {
 public:
  TBuiltinExpr(const TType* t, TSourcePos p, std::vector<TExprPtr> a) : TExpr(t, p), args(std::move(a)) {
    // Reads the member `args`; the parameter `a` has been moved from by now.
    depth = Depth(args);
    hasCall = true;
  }
  bool IsCall() const override { return true; }
  std::vector<TExprPtr> args;
};

// Serves strings and dynamic arrays. MakeLength answers for static arrays and Chars with a
// constant, so they don't get here.
class TLengthExpr final : public TBuiltinExpr {
 public:
  using TBuiltinExpr::TBuiltinExpr;
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const TExpr& a = *args[0];
    if (a.type->kind == TTypeKind::String) return static_cast<std::int64_t>(TStrOperand(a, ctx)->size());
    const TValue v = a.Eval(ctx);
    // A dynamic array that was never given a length has a null pointer and counts as empty.
    return v.a ? static_cast<std::int64_t>(v.a->items.size()) : 0;
  }
};

class THighLowExpr final : public TBuiltinExpr {
 public:
  THighLowExpr(TSourcePos p, std::vector<TExprPtr> a, bool h) : TBuiltinExpr(&types::kInteger, p, std::move(a)), high(h) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const TExpr& a = *args[0];
    if (a.type->kind == TTypeKind::String) {
      // Strings are indexed from 1, so High is the length itself. Low doesn't evaluate the string
      // at all.
      return high ? static_cast<std::int64_t>(TStrOperand(a, ctx)->size()) : 1;
    }
    const TValue v = a.Eval(ctx);  // dynamic array
    // Arrays are indexed from 0: three items give High 2. An empty or null array gives -1, so a
    // loop from Low to High runs no times.
    return high ? (v.a ? static_cast<std::int64_t>(v.a->items.size()) : 0) - 1 : 0;
  }
  bool high;
};

// Resizes a string or dynamic array in its variable. An array held by this variable alone grows or
// shrinks in place; a shared one is replaced by a resized copy, so the other holders keep their
// items.
class TSetLengthExpr final : public TBuiltinExpr {
 public:
  TSetLengthExpr(TSourcePos p, std::vector<TExprPtr> a) : TBuiltinExpr(&types::kVoid, p, std::move(a)) {}
  TValue Eval(TRunContext& ctx) const override {
    // The length is evaluated before the reference is taken: its expression may run script code
    // that changes the variable, which could leave `cell` dangling.
    const std::int64_t n = args[1]->EvalInt(ctx);
    // Holds the aggregate that `cell` may lie in, so that the reference stays valid while it is
    // used.
    std::shared_ptr<TAggregate> keep;
    TValue& cell = args[0]->Ref(ctx, &keep);
    if (args[0]->type->kind == TTypeKind::String) {
      if (n < 0) TRunContext::ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, pos);
      ctx.CheckStringLength(static_cast<std::size_t>(n), pos);
      ctx.CountCopy(static_cast<std::size_t>(n), pos);
      // The old heap size has to be read before resize, for Recount below. Added characters are
      // #0.
      const std::size_t heapBefore = HeapBytes(cell.s);
      cell.s.resize(static_cast<std::size_t>(n), '\0');
      ctx.Recount(heapBefore, cell.s, pos);
      return {};
    }
    ctx.CheckArrayLength(n, pos);
    const TType* elem = args[0]->type->element;
    const auto count = static_cast<std::size_t>(n);
    const TAllocation at = ctx.At(pos);
    // The budget must match as well, because the growth below is charged to the budget of this
    // run.
    if (cell.a && cell.a.use_count() == 1 && cell.a->budget == at.budget) {
      // Nobody else sees this array, so it may grow in place.
      TAggregate& array = *cell.a;
      std::vector<TValue>& items = array.items;
      const std::size_t old = items.size();
      // Only growth beyond the capacity is charged: from capacity 4 to 10 items that is 6 cells.
      // Shrinking keeps the capacity and its charge, so growing back within it costs no new cells.
      if (count > items.capacity()) {
        // Counted before the cells exist; reserve gives exactly this capacity.
        const std::size_t grow = (count - items.capacity()) * sizeof(TValue);
        ChargeOrHalt(ctx.Budget(), grow, pos);
        ctx.CountCopy(count * sizeof(TValue), pos);  // reserve moves the old cells too
        array.charged += grow;
        items.reserve(count);
      }
      // Each new cell needs an aggregate of its own, which MakeDefault creates. For other element
      // types the empty TValue that resize adds will do.
      if (elem->IsValueAggregate() && count > old) {
        for (std::size_t k = old; k < count; ++k) items.push_back(MakeDefault(elem, at));
      } else {
        // The heap bytes of dropped strings are added up before resize destroys them. When the
        // array grows, the loop doesn't run and nothing is released.
        std::size_t dropped = 0;
        for (std::size_t k = count; k < old; ++k) dropped += HeapBytes(items[k].s);
        items.resize(count);
        ctx.Budget().Release(dropped);
      }
      return {};
    }
    // A shared array is copied, as assignment gave the other holders the old one.
    auto fresh = NewAggregate(at, count);
    const std::size_t old = cell.a ? cell.a->items.size() : 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (k < old) {
        // Kept items are copied one by one, and the heap part of each string is charged to the run
        // as it is added.
        TValue copy = CopyValue(cell.a->items[k], elem, at);
        ChargeOrHalt(ctx.Budget(), HeapBytes(copy.s), pos);
        fresh->items.push_back(std::move(copy));
      } else {
        fresh->items.push_back(MakeDefault(elem, at));
      }
    }
    // Done last, so if a charge stops the run midway, the variable still holds its old array.
    cell.a = std::move(fresh);
    return {};
  }
};

class TCopyExpr final : public TBuiltinExpr {
 public:
  TCopyExpr(TSourcePos p, std::vector<TExprPtr> a) : TBuiltinExpr(&types::kString, p, std::move(a)) {}
  std::string EvalStr(TRunContext& ctx) const override {
    const TStrOperand s(*args[0], ctx);
    std::int64_t index = args[1]->EvalInt(ctx);
    // Without a third argument the count is as large as it can be, which means the rest of the
    // text.
    const std::int64_t count = args.size() > 2 ? args[2]->EvalInt(ctx) : INT64_MAX;
    const auto len = static_cast<std::int64_t>(s->size());
    // An index below 1 starts at the first character without shortening the count: index -1 and
    // count 2 on "abc" give "ab".
    if (index < 1) index = 1;
    if (index > len || count <= 0) return {};
    // Comparing the count with what is left avoids computing index + count, which would overflow
    // for INT64_MAX. For "abcdef", index 3 and count 2, 4 are available and the result is "cd".
    const std::int64_t available = len - index + 1;
    ctx.CountCopy(static_cast<std::size_t>(std::min(count, available)), pos);
    return s->substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(std::min(count, available)));
  }
};

class TPosExpr final : public TBuiltinExpr {
 public:
  TPosExpr(TSourcePos p, std::vector<TExprPtr> a) : TBuiltinExpr(&types::kInteger, p, std::move(a)) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const TStrOperand sub(*args[0], ctx);
    const TStrOperand s(*args[1], ctx);
    // An empty pattern is never found. Find relies on this, as it reads the first character of the
    // pattern.
    if (sub->empty()) return 0;
    const std::size_t at = Find(*s, *sub, ctx, pos);
    return at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
  }

 private:
  // A pattern that almost matches everywhere costs a search the text's
  // length times its own: hours for megabytes, in one statement. Each place
  // tried counts as scanned, so the run can look at its clock meanwhile.
  static std::size_t Find(std::string_view s, std::string_view sub, TRunContext& ctx, TSourcePos pos) {
    // Keeps the unsigned subtraction below from wrapping. `last` is the last offset at which the
    // pattern still fits.
    if (sub.size() > s.size()) return std::string::npos;
    const std::size_t last = s.size() - sub.size();
    for (std::size_t from = 0; from <= last;) {
      // Jumps to the next place where the first character matches. For "ab" in "aab", offset 0
      // fails the comparison and offset 1 matches, so Pos returns 2.
      const void* hit = std::memchr(s.data() + from, sub.front(), last - from + 1);
      if (hit == nullptr) {
        ctx.CountScan(last - from + 1, pos);
        break;
      }
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
      // Counts the characters skipped plus the whole pattern, and does so before comparing, so the
      // costly work is accounted for in advance.
      ctx.CountScan(at - from + sub.size(), pos);
      if (s.compare(at, sub.size(), sub) == 0) return at;
      // Moves on by one character only, since the next match may overlap the place that just
      // failed.
      from = at + 1;
    }
    return std::string::npos;
  }
};

// Succ, Pred, Inc and Dec: enumerations, Chars and Booleans stay in their
// range; integers wrap to their width.
std::int64_t Step(std::int64_t v, std::int64_t delta, const TType* t, TSourcePos pos) {
  // Added as unsigned, because signed overflow is undefined in C++ while integers here are meant
  // to wrap.
  const std::int64_t r = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) + static_cast<std::uint64_t>(delta));
  if (t->IsInteger()) return NarrowOrdinal(r, t);
  if (r < t->low || r > t->high) TRunContext::ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, pos);
  return r;
}

// Serves Succ with a delta of 1 and Pred with -1. The result has the type of the argument, so Step
// applies the range of that type.
class TSuccExpr final : public TBuiltinExpr {
 public:
  TSuccExpr(const TType* t, TSourcePos p, std::vector<TExprPtr> a, std::int64_t d)
      : TBuiltinExpr(t, p, std::move(a)), delta(d) {}
  std::int64_t EvalInt(TRunContext& ctx) const override { return Step(args[0]->EvalInt(ctx), delta, type, pos); }
  bool IsCall() const override { return false; }
  std::int64_t delta;
};

class TIncExpr final : public TBuiltinExpr {
 public:
  TIncExpr(TSourcePos p, std::vector<TExprPtr> a, bool d) : TBuiltinExpr(&types::kVoid, p, std::move(a)), down(d) {}
  TValue Eval(TRunContext& ctx) const override {
    // The step is evaluated before the reference is taken, for the same reason as in
    // TSetLengthExpr.
    std::int64_t delta = args.size() > 1 ? args[1]->EvalInt(ctx) : 1;
    // Negated as unsigned, so that INT64_MIN doesn't overflow; it stays INT64_MIN.
    if (down) delta = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(delta));
    std::shared_ptr<TAggregate> keep;
    TValue& cell = args[0]->Ref(ctx, &keep);
    // Step throws before the assignment, so a variable that would leave its range keeps its value.
    cell.i = Step(cell.i, delta, args[0]->type, pos);
    return {};
  }
  bool down;
};

class TAbsExpr final : public TBuiltinExpr {
 public:
  using TBuiltinExpr::TBuiltinExpr;
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const std::int64_t v = args[0]->EvalInt(ctx);
    // The smallest Int64 has no positive counterpart: the unsigned negation gives the same bits,
    // and the result stays negative instead of being undefined.
    return WrapInt(v < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)) : v, type->intKind);
  }
  double EvalReal(TRunContext& ctx) const override { return std::fabs(args[0]->EvalReal(ctx)); }
  bool IsCall() const override { return false; }
};

TExprPtr MakeLength(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos) {
  Arity(args, 1, 1, pos);
  const TType* t = args[0]->type;
  // The length follows from the type alone: bounds 3 and 7 give 5. The argument is dropped and not
  // evaluated.
  if (t->kind == TTypeKind::StaticArray) return r.MakeInteger(t->high - t->low + 1, pos);
  if (t->kind == TTypeKind::Char) return r.MakeInteger(1, pos);
  if (t->kind != TTypeKind::String && t->kind != TTypeKind::DynArray) TResolver::Fail(args[0]->pos, msg::kTypeMismatch);
  // Must be asked before `args` is moved into the node. A constant argument makes the call a
  // constant as well.
  const bool constant = args[0]->IsConstant();
  TExprPtr e = std::make_unique<TLengthExpr>(&types::kInteger, pos, std::move(args));
  return constant ? r.Fold(std::move(e)) : std::move(e);
}

TExprPtr MakeHighLow(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos, bool high) {
  Arity(args, 1, 1, pos);
  // The argument may be the name of a type instead of a value; then the type it refers to is what
  // counts.
  const auto* ref = dynamic_cast<const TTypeRefExpr*>(args[0].get());
  const TType* t = ref != nullptr ? ref->referenced : args[0]->type;
  if (t->IsOrdinal() || t->kind == TTypeKind::StaticArray) {
    TValue v;
    v.i = high ? t->high : t->low;
    // The bound of an ordinal keeps that type, so High of a Char is a Char. For a static array the
    // index is given as Integer, and integer types go through IntResult.
    const TType* result = t->IsOrdinal() ? t : &types::kInteger;
    if (result->IsInteger()) result = r.IntResult(result, result);
    return std::make_unique<TConstExpr>(result, pos, std::move(v));
  }
  // The name of a string or dynamic array type has no value to measure, so it falls through to the
  // error.
  if (ref == nullptr && (t->kind == TTypeKind::String || t->kind == TTypeKind::DynArray)) {
    return std::make_unique<THighLowExpr>(pos, std::move(args), high);
  }
  TResolver::Fail(args[0]->pos, msg::kTypeMismatch);
}

TExprPtr MakeSetLength(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos) {
  Arity(args, 2, 2, pos);
  // Needed because the node writes through a reference to its first argument.
  r.RequireWritable(*args[0], args[0]->pos);
  const TTypeKind k = args[0]->type->kind;
  if (k != TTypeKind::String && k != TTypeKind::DynArray) TResolver::Fail(args[0]->pos, msg::kTypeMismatch);
  // Widened to Int64, so the node sees the requested length in full and can check it before any
  // cast.
  args[1] = r.Coerce(std::move(args[1]), &types::kInt64);
  return std::make_unique<TSetLengthExpr>(pos, std::move(args));
}

TExprPtr MakeCopy(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos) {
  Arity(args, 2, 3, pos);
  args[0] = r.Coerce(std::move(args[0]), &types::kString);
  // A missing count isn't filled in here; TCopyExpr looks at the number of arguments.
  for (std::size_t k = 1; k < args.size(); ++k) args[k] = r.Coerce(std::move(args[k]), &types::kInt64);
  return std::make_unique<TCopyExpr>(pos, std::move(args));
}

TExprPtr MakePos(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos) {
  Arity(args, 2, 2, pos);
  for (TExprPtr& a : args) a = r.Coerce(std::move(a), &types::kString);
  return std::make_unique<TPosExpr>(pos, std::move(args));
}

TExprPtr MakeOrd(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos) {
  Arity(args, 1, 1, pos);
  if (!args[0]->type->IsOrdinal()) TResolver::Fail(args[0]->pos, msg::kOrdinalExpected);
  // Ord needs no node of its own, just a cast. Wide types go to Int64 so that no bits are lost.
  const TType* t = args[0]->type->IsWide() ? &types::kInt64 : &types::kInteger;
  return r.MakeCast(t, std::move(args[0]), pos);
}

TExprPtr MakeSucc(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos, std::int64_t delta) {
  Arity(args, 1, 1, pos);
  const TType* t = args[0]->type;
  if (!t->IsOrdinal()) TResolver::Fail(args[0]->pos, msg::kOrdinalExpected);
  // Read before the arguments move into the node. Folding runs Step while resolving, so a range
  // error on a constant shows up there.
  const bool constant = args[0]->IsConstant();
  TExprPtr e = std::make_unique<TSuccExpr>(t, pos, std::move(args), delta);
  return constant ? r.Fold(std::move(e)) : std::move(e);
}

TExprPtr MakeInc(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos, bool down) {
  Arity(args, 1, 2, pos);
  r.RequireWritable(*args[0], args[0]->pos);
  // A for loop's own variable may not be changed by Inc or Dec.
  r.RequireNotForVariable(*args[0], args[0]->pos);
  if (!args[0]->type->IsOrdinal()) TResolver::Fail(args[0]->pos, msg::kOrdinalExpected);
  if (args.size() > 1) {
    // Any integer type will do without conversion, as the node reads the step as an Int64.
    if (!args[1]->type->IsInteger()) TResolver::Fail(args[1]->pos, msg::kTypeMismatch);
  }
  return std::make_unique<TIncExpr>(pos, std::move(args), down);
}

TExprPtr MakeAbs(TResolver& r, std::vector<TExprPtr>& args, TSourcePos pos) {
  Arity(args, 1, 1, pos);
  const TType* t = args[0]->type;
  if (!t->IsNumeric()) TResolver::Fail(args[0]->pos, msg::kTypeMismatch);
  const bool constant = args[0]->IsConstant();
  // Integers take the type IntResult picks, whose width TAbsExpr wraps to; reals keep their own
  // type.
  const TType* result = t->IsInteger() ? r.IntResult(t, t) : t;
  TExprPtr e = std::make_unique<TAbsExpr>(result, pos, std::move(args));
  return constant ? r.Fold(std::move(e)) : std::move(e);
}

struct TGenericEntry {
  std::string_view name;
  TBuiltinMaker make;
  // Set for High and Low, which accept the name of a type as their argument.
  bool takesType;
};

const TGenericEntry kGeneric[] = {
    {"Length", MakeLength, false},
    {"High", [](TResolver& r, std::vector<TExprPtr>& a, TSourcePos p) { return MakeHighLow(r, a, p, true); }, true},
    {"Low", [](TResolver& r, std::vector<TExprPtr>& a, TSourcePos p) { return MakeHighLow(r, a, p, false); }, true},
    {"SetLength", MakeSetLength, false},
    {"Copy", MakeCopy, false},
    {"Pos", MakePos, false},
    {"Ord", MakeOrd, false},
    {"Succ", [](TResolver& r, std::vector<TExprPtr>& a, TSourcePos p) { return MakeSucc(r, a, p, 1); }, false},
    {"Pred", [](TResolver& r, std::vector<TExprPtr>& a, TSourcePos p) { return MakeSucc(r, a, p, -1); }, false},
    {"Inc", [](TResolver& r, std::vector<TExprPtr>& a, TSourcePos p) { return MakeInc(r, a, p, false); }, false},
    {"Dec", [](TResolver& r, std::vector<TExprPtr>& a, TSourcePos p) { return MakeInc(r, a, p, true); }, false},
    {"Abs", MakeAbs, false},
};

using TNameMap = std::unordered_map<std::string_view, TBuiltinName, TNameHash, TNameEqual>;

// Types and constants live apart from routines: parsing the routines'
// declarations looks up type names, which must not need the routine table.
struct TSymbolTable {
  // A deque, because byName keeps pointers to these elements and views of their names. Appending
  // to a vector could move them and leave both dangling.
  std::deque<TSymbol> symbols;
  TNameMap byName;
};

const TSymbolTable& Symbols() {
  static const TSymbolTable table = [] {
    TSymbolTable t;
    auto add = [&t](std::string_view name, TSymbolKind kind, const TType* type, std::int64_t value) {
      TSymbol& s = t.symbols.emplace_back();
      s.name = std::string(name);
      s.kind = kind;
      s.type = type;
      s.value.i = value;
      // The key must view the stored name, which lives as long as the table, and not the
      // parameter.
      t.byName[s.name].symbol = &s;
    };
    for (const types::TTypeAlias& a : types::Builtins()) add(a.name, TSymbolKind::Type, a.type, 0);
    add("True", TSymbolKind::Constant, &types::kBoolean, 1);
    add("False", TSymbolKind::Constant, &types::kBoolean, 0);
    add("MaxInt", TSymbolKind::Constant, &types::kInteger, INT32_MAX);
    const std::vector<std::string>& names = types::kExceptionKind.enumNames;
    for (std::size_t k = 0; k < names.size(); ++k) {
      // The constant's value is its place in enumNames, the number RaiseException later casts
      // back.
      add(names[k], TSymbolKind::Constant, &types::kExceptionKind, static_cast<std::int64_t>(k));
    }
    // Moving a deque leaves its elements where they are, so the pointers in byName remain valid in
    // the returned table.
    return t;
  }();
  return table;
}

struct TRoutineTable {
  // Deques for the same reason as in TSymbolTable: byName points to routines, and routines point
  // to signatures.
  std::deque<TBuiltin> routines;
  std::deque<TSignature> signatures;
  TNameMap byName;
};

const TRoutineTable& Routines() {
  static const TRoutineTable table = [] {
    TRoutineTable t;
    for (const TFixedEntry& f : kFixed) {
      // Parsing looks up the type names in the declaration, so Symbols() has to work without this
      // table, which is still being built.
      const TSignature& sig = t.signatures.emplace_back(ParseSignatureText(f.declaration));
      t.byName[f.name].builtin = &t.routines.emplace_back(TBuiltin{f.name, nullptr, &sig, f.function, false, f.pure});
    }
    for (const TGenericEntry& g : kGeneric) {
      // A generic routine has a maker in place of a signature and a function, as its argument
      // types vary from call to call.
      t.byName[g.name].builtin = &t.routines.emplace_back(TBuiltin{g.name, g.make, nullptr, nullptr, g.takesType});
    }
    return t;
  }();
  return table;
}

}  // namespace

TBuiltinName FindBuiltinName(std::string_view name) {
  const TNameMap& symbols = Symbols().byName;
  // Symbols go first and return at once. Type names looked up while Routines() is being built end
  // here; entering its static initialization again would be undefined.
  if (const auto it = symbols.find(name); it != symbols.end()) return it->second;
  const TNameMap& routines = Routines().byName;
  const auto it = routines.find(name);
  // An unknown name gives an empty TBuiltinName and no error, so the caller has to check what it
  // got.
  return it == routines.end() ? TBuiltinName{} : it->second;
}

}  // namespace zkv::pascal
