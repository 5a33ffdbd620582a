// Static types of the language. Built-in types are process-wide constants;
// types a script declares are owned by its compiled program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pascal/names.h"

namespace zkv::pascal {

enum class TTypeKind : std::uint8_t {
  Integer,
  Boolean,
  Char,
  Enum,
  Real,
  String,
  StaticArray,
  DynArray,
  Record,
  Set,
  EmptySet,  // the type of [] before it meets a set type
  Void,      // the "result" of a procedure
};

// Storage width of an integer type; values live in 64 bits and are wrapped to
// this width whenever they are stored.
enum class TIntKind : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64 };

struct TType;

struct TField {
  std::string name;
  const TType* type = nullptr;
};

struct TType {
  TTypeKind kind = TTypeKind::Void;
  std::string name;
  TIntKind intKind = TIntKind::Int32;
  std::int64_t low = 0;   // ordinal range, or the index range of a static array
  std::int64_t high = 0;
  const TType* element = nullptr;  // arrays: element type; sets: base type
  std::vector<TField> fields;      // records
  // Field numbers by name, so that a record of many fields costs no scans;
  // the keys view the names in fields.
  std::unordered_map<std::string_view, int, TNameHash, TNameEqual> fieldIndex;
  std::vector<std::string> enumNames;
  std::uint64_t cellCount = 1;     // values a record or static array holds, nested included

  bool IsOrdinal() const {
    return kind == TTypeKind::Integer || kind == TTypeKind::Boolean || kind == TTypeKind::Char ||
           kind == TTypeKind::Enum;
  }
  bool IsInteger() const { return kind == TTypeKind::Integer; }
  bool IsNumeric() const { return kind == TTypeKind::Integer || kind == TTypeKind::Real; }
  bool IsStringLike() const { return kind == TTypeKind::String || kind == TTypeKind::Char; }
  // Aggregates copied on assignment.
  bool IsValueAggregate() const {
    return kind == TTypeKind::Record || kind == TTypeKind::StaticArray || kind == TTypeKind::Set;
  }
  // Integer arithmetic is done in 64 bits when either side is this wide.
  bool IsWide() const { return kind == TTypeKind::Integer && (intKind == TIntKind::Int64 || intKind == TIntKind::UInt32); }
  int FieldIndex(std::string_view name) const;
};

namespace types {
extern const TType kInteger;
extern const TType kCardinal;
extern const TType kInt64;
extern const TType kByte;
extern const TType kWord;
extern const TType kShortInt;
extern const TType kSmallInt;
extern const TType kBoolean;
extern const TType kChar;
extern const TType kReal;
extern const TType kString;
extern const TType kEmptySet;
extern const TType kVoid;
extern const TType kExceptionKind;  // TIFException

struct TTypeAlias {
  std::string_view name;
  const TType* type;
};
// Every built-in type under each of its names (Integer, LongInt, AnsiString, ...).
const std::vector<TTypeAlias>& Builtins();
}  // namespace types

// Inline: every store of an ordinal goes through these.
inline std::int64_t WrapInt(std::int64_t value, TIntKind kind) {
  switch (kind) {
    case TIntKind::Int8: return static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
    case TIntKind::UInt8: return static_cast<std::uint8_t>(value);
    case TIntKind::Int16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    case TIntKind::UInt16: return static_cast<std::uint16_t>(value);
    case TIntKind::Int32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    case TIntKind::UInt32: return static_cast<std::uint32_t>(value);
    case TIntKind::Int64: return value;
  }
  return value;
}

// Stores an ordinal into a variable of type t: integers wrap to their width,
// Booleans become 0 or 1, Chars a byte.
inline std::int64_t NarrowOrdinal(std::int64_t value, const TType* t) {
  switch (t->kind) {
    case TTypeKind::Integer: return WrapInt(value, t->intKind);
    case TTypeKind::Boolean: return value != 0 ? 1 : 0;
    case TTypeKind::Char: return static_cast<std::uint8_t>(value);
    default: return value;
  }
}

// True when two types are the same for var parameters and aggregate assignment.
bool SameType(const TType* a, const TType* b);
std::string TypeName(const TType* t);

}  // namespace zkv::pascal
