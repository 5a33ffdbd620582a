/*
 * Defines the built-in types as constants and answers questions about types: which names stand for
 * them, whether two are the same, and where a record's field is. Types are handled by address, so
 * aliases of one built-in share a single object and SameType settles them on its pointer test.
 * Only distinct objects are compared by structure.
 */
#include "pascal/types.h"


#include "pascal/lexer.h"

namespace zkv::pascal {

namespace {

TType MakeInt(const char* name, TIntKind kind, std::int64_t low, std::int64_t high) {
  TType t;
  t.kind = TTypeKind::Integer;
  t.name = name;
  t.intKind = kind;
  t.low = low;
  t.high = high;
  return t;
}

// Kinds that are not ordinal leave the range at 0 to 0, where it carries no meaning.
TType MakeSimple(const char* name, TTypeKind kind, std::int64_t low = 0, std::int64_t high = 0) {
  TType t;
  t.kind = kind;
  t.name = name;
  t.low = low;
  t.high = high;
  return t;
}

TType MakeExceptionKind() {
  TType t = MakeSimple("TIFException", TTypeKind::Enum);
  t.enumNames = {"erNoError",    "erCustomError", "erDivideByZero", "erOutOfRange", "erOutOfStringRange",
                 "erArrayIndexOutOfBounds", "erConvertError", "erHostError"};
  // Derived from the list, so it follows when a name is added: eight names give ordinals 0 to 7.
  // The position of a name is its ordinal, so inserting one in the middle renumbers those after
  // it.
  t.high = static_cast<std::int64_t>(t.enumNames.size()) - 1;
  return t;
}

}  // namespace

namespace types {
const TType kInteger = MakeInt("Integer", TIntKind::Int32, INT32_MIN, INT32_MAX);
const TType kCardinal = MakeInt("Cardinal", TIntKind::UInt32, 0, UINT32_MAX);
const TType kInt64 = MakeInt("Int64", TIntKind::Int64, INT64_MIN, INT64_MAX);
const TType kByte = MakeInt("Byte", TIntKind::UInt8, 0, 255);
const TType kWord = MakeInt("Word", TIntKind::UInt16, 0, 65535);
const TType kShortInt = MakeInt("ShortInt", TIntKind::Int8, -128, 127);
const TType kSmallInt = MakeInt("SmallInt", TIntKind::Int16, -32768, 32767);
const TType kBoolean = MakeSimple("Boolean", TTypeKind::Boolean, 0, 1);
const TType kChar = MakeSimple("Char", TTypeKind::Char, 0, 255);
const TType kReal = MakeSimple("Double", TTypeKind::Real);
const TType kString = MakeSimple("string", TTypeKind::String);
const TType kEmptySet = MakeSimple("set", TTypeKind::EmptySet);
const TType kVoid = MakeSimple("procedure", TTypeKind::Void);
const TType kExceptionKind = MakeExceptionKind();

// Built on the first call. The entries hold only addresses, so the table does not depend on the
// constants having been initialised yet.
const std::vector<TTypeAlias>& Builtins() {
  static const std::vector<TTypeAlias> kAliases{{
      {"Integer", &kInteger},       {"LongInt", &kInteger},         {"Cardinal", &kCardinal},
      {"LongWord", &kCardinal},     {"Int64", &kInt64},             {"Byte", &kByte},
      {"Word", &kWord},             {"ShortInt", &kShortInt},       {"SmallInt", &kSmallInt},
      {"Boolean", &kBoolean},       {"Char", &kChar},               {"AnsiChar", &kChar},
      {"string", &kString},         {"AnsiString", &kString},       {"UnicodeString", &kString},
      {"WideString", &kString},     {"Single", &kReal},             {"Double", &kReal},
      {"Extended", &kReal},         {"Currency", &kReal},           {"Real", &kReal},
      {"TIFException", &kExceptionKind}, {"WideChar", &kChar},      {"NativeInt", &kInteger},
  }};
  return kAliases;
}
}  // namespace types

// Returns the field's number, or -1 when the record has no such field; callers must test for that
// before indexing fields.
int TType::FieldIndex(std::string_view fieldName) const {
  const auto it = fieldIndex.find(fieldName);
  return it == fieldIndex.end() ? -1 : it->second;
}

bool SameType(const TType* a, const TType* b) {
  if (a == b) return true;
  if (a->kind != b->kind) return false;
  switch (a->kind) {
    // Width and sign decide, not name or range: two integer types with different bounds but the
    // same intKind count as the same.
    case TTypeKind::Integer: return a->intKind == b->intKind;
    case TTypeKind::Boolean:
    case TTypeKind::Char:
    case TTypeKind::Real:
    case TTypeKind::String: return true;
    case TTypeKind::DynArray: return SameType(a->element, b->element);
    // The bounds themselves must match, not just the length: array[0..2] and array[1..3] of Byte
    // both hold three cells but are different types.
    case TTypeKind::StaticArray: return a->low == b->low && a->high == b->high && SameType(a->element, b->element);
    case TTypeKind::Set: return SameType(a->element, b->element);
    default: return false;  // records and enumerations are equal only to themselves
  }
}

std::string TypeName(const TType* t) { return t->name.empty() ? std::string("anonymous type") : t->name; }

}  // namespace zkv::pascal
