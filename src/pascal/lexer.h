// Tokens of the script language. Keywords are matched without regard to case;
// identifiers keep their spelling for messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pascal/messages.h"
#include "pascal/names.h"

namespace zkv::pascal {

enum class TTokenKind : std::uint8_t {
  EndOfFile,
  Identifier,
  IntegerLit,
  RealLit,
  StringLit,  // also a one-character Char literal, see TToken::IsChar
  // symbols
  Plus, Minus, Star, Slash, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
  Assign, LParen, RParen, LBracket, RBracket, Comma, Semicolon, Colon, Period, DotDot, Caret, At,
  // keywords
  KwAnd, KwArray, KwBegin, KwCase, KwConst, KwDiv, KwDo, KwDownto, KwElse, KwEnd, KwExcept,
  KwFinally, KwFor, KwFunction, KwIf, KwIn, KwMod, KwNot, KwOf, KwOr, KwProcedure, KwProgram,
  KwRecord, KwRepeat, KwSet, KwShl, KwShr, KwThen, KwTo, KwTry, KwType, KwUntil, KwUses, KwVar,
  KwWhile, KwWith, KwXor,
};

struct TToken {
  TTokenKind kind = TTokenKind::EndOfFile;
  TSourcePos pos;
  std::string_view text;   // identifier spelling
  std::string str;         // decoded string literal
  std::int64_t integer = 0;
  double real = 0;
  bool fitsInt64 = true;   // false for an integer literal beyond Int64

  bool IsChar() const { return kind == TTokenKind::StringLit && str.size() == 1; }
};


class TLexer {
 public:
  explicit TLexer(std::string_view source) : src_(source) {}

  // Scans the next token into `tok`, reusing its string buffer; throws
  // TCompileError on a malformed one.
  void Next(TToken& tok);
  // Position of the next unread character, for "Unexpected end of file".
  TSourcePos Here() const { return {row_, static_cast<int>(pos_ - lineStart_) + 1}; }

 private:
  void SkipBlanksAndComments();
  void Advance();
  void ScanNumber(TToken& tok);
  void ScanString(TToken& tok);
  static TTokenKind KeywordKind(std::string_view word);

  std::string_view src_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  int row_ = 1;
};

}  // namespace zkv::pascal
