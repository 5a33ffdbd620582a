// Every text the engine shows to a script author is built here, so that the
// wording stays consistent and tests can compare whole messages.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zkv::pascal {

// Rows and columns are filled in that order, as in TSourcePos{1, 1}, so swapping the fields would
// silently swap the numbers. A default-constructed position is 0, 0.
struct TSourcePos {
  int row = 0;
  int col = 0;
};

// Kinds of script exceptions; scripts see them as the enumeration TIFException.
enum class TExceptionKind : std::uint8_t {
  // The values run from 0 for NoError to 7 for HostError; a kind inserted before others shifts the
  // numbers of those after it.
  NoError,
  CustomError,
  DivideByZero,
  OutOfRange,
  OutOfStringRange,
  ArrayIndexOutOfBounds,
  ConvertError,
  HostError,
};

namespace msg {

// Position and text come in separately because the exceptions below also keep them apart: their
// what() returns the bare text without row or column.
std::string FormatCompileMessage(TSourcePos pos, std::string_view text);
std::string FormatRuntimeMessage(TSourcePos pos, std::string_view text);

// Compiler texts.
std::string UnknownIdentifier(std::string_view name);
std::string DuplicateIdentifier(std::string_view name);
std::string UnknownType(std::string_view name);
// Any quotes are the caller's: ParseRange passes "'..'" with its own quotes, which gives "'..'
// expected".
std::string Expected(std::string_view what);  // "<what> expected"
// The fixed texts are views of string literals, so they live as long as the program and cost no
// allocation. Building a std::string from one needs an explicit conversion, as ParseSignatureText
// does.
inline constexpr std::string_view kIdentifierExpected = "Identifier expected";
inline constexpr std::string_view kSemicolonExpected = "Semicolon (';') expected";
inline constexpr std::string_view kBeginExpected = "'BEGIN' expected";
inline constexpr std::string_view kPeriodExpected = "period ('.') expected";
inline constexpr std::string_view kTypeMismatch = "Type mismatch";
inline constexpr std::string_view kInvalidParamCount = "Invalid number of parameters";
inline constexpr std::string_view kClosingParenExpected = "Closing parenthesis expected";
inline constexpr std::string_view kClosingBracketExpected = "Closing square bracket (']') expected";
inline constexpr std::string_view kThenExpected = "'THEN' expected";
inline constexpr std::string_view kDoExpected = "'DO' expected";
inline constexpr std::string_view kEndExpected = "'END' expected";
inline constexpr std::string_view kOfExpected = "'OF' expected";
inline constexpr std::string_view kToExpected = "'TO' expected";
inline constexpr std::string_view kUntilExpected = "'UNTIL' expected";
inline constexpr std::string_view kExceptExpected = "'EXCEPT' or 'FINALLY' expected";
inline constexpr std::string_view kAssignmentExpected = "Assignment expected";
inline constexpr std::string_view kColonExpected = "colon (':') expected";
inline constexpr std::string_view kEqualsExpected = "'=' expected";
inline constexpr std::string_view kVariableExpected = "Variable Expected";
inline constexpr std::string_view kNotInALoop = "Not in a loop";
// TParser::Fail puts this text in place of the one it was given when the current token is the end
// of the file.
inline constexpr std::string_view kUnexpectedEof = "Unexpected end of file";
inline constexpr std::string_view kCommentError = "Comment error";
inline constexpr std::string_view kStringError = "String error";
inline constexpr std::string_view kCharError = "Char error";
inline constexpr std::string_view kSyntaxError = "Syntax error";
// The compile-time text starts with a capital and the runtime text kDivideByZero does not; a test
// that compares whole messages sees the difference.
inline constexpr std::string_view kDivideByZeroConst = "Divide by Zero";
inline constexpr std::string_view kConstantExpected = "Constant expression expected";
inline constexpr std::string_view kInvalidNumber = "Invalid number";
inline constexpr std::string_view kNestingTooDeep = "Nesting too deep";
inline constexpr std::string_view kTypeTooLarge = "Type too large";
inline constexpr std::string_view kUnsatisfiedForward = "Unsatisfied forward declaration";
inline constexpr std::string_view kOrdinalExpected = "Ordinal type expected";
inline constexpr std::string_view kRecordExpected = "Record type expected";
inline constexpr std::string_view kArrayExpected = "Array type expected";
inline constexpr std::string_view kInvalidRange = "Invalid range";
inline constexpr std::string_view kDeclarationMismatch = "Declaration differs from forward declaration";
inline constexpr std::string_view kForLoopAssignment = "Illegal assignment to for-loop variable";
// ParseCase also reports this for a range that merely overlaps an earlier one, such as 3..5 after
// 1..3.
inline constexpr std::string_view kDuplicateCaseLabel = "Duplicate case label";
inline constexpr std::string_view kTrailingText = "Unexpected text after declaration";

// Runtime texts.
inline constexpr std::string_view kDivideByZero = "divide by Zero";
inline constexpr std::string_view kOutOfRange = "Out Of Range";
inline constexpr std::string_view kOutOfStringRange = "Out of string range";
// The index is signed, so a negative one can be shown as the script computed it.
std::string ArrayIndexOutOfBounds(std::int64_t index, std::int64_t length);
std::string StatementLimit(std::uint64_t limit);
std::string CallDepthLimit(std::uint64_t limit);
std::string StringLengthLimit(std::uint64_t limit);
std::string ArrayLengthLimit(std::uint64_t limit);
std::string MemoryLimit(std::uint64_t limit);
// Takes milliseconds, while TPascalLimits::maxRunTime is held in nanoseconds, so a caller has to
// convert.
std::string TimeLimit(std::int64_t milliseconds);
std::string CopyLimit(std::uint64_t limit);
inline constexpr std::string_view kNativeStackLimit = "Stack overflow";
std::string InvalidFloat(std::string_view text);
// Text of an exception kind with its parameter, as ExceptionToString shows it.
std::string ExceptionText(TExceptionKind kind, std::string_view param);

}  // namespace msg

// Thrown by the lexer, parser and resolver; compilation stops at the first one.
class TCompileError : public std::exception {
 public:
  TCompileError(TSourcePos pos, std::string text) : pos_(pos), text_(std::move(text)) {}
  // The pointer refers to text_ and is valid only while the exception object lives.
  const char* what() const noexcept override { return text_.c_str(); }
  TSourcePos Pos() const { return pos_; }
  const std::string& Text() const { return text_; }

 private:
  TSourcePos pos_;
  std::string text_;
};

// A runtime error that the script can catch with try/except.
class TScriptException : public std::exception {
 public:
  // Members are initialised in the order they are declared, not in the order written here. text_
  // is built from the members kind_ and param_, since the argument param has already been moved
  // from by then.
  TScriptException(TExceptionKind kind, std::string param, TSourcePos pos)
      : kind_(kind), param_(std::move(param)), pos_(pos), text_(msg::ExceptionText(kind_, param_)) {}
  // The message is composed once in the constructor, where an allocation may still throw; that
  // lets this accessor stay noexcept.
  const char* what() const noexcept override { return text_.c_str(); }
  TExceptionKind Kind() const { return kind_; }
  const std::string& Param() const { return param_; }
  const std::string& Text() const { return text_; }
  TSourcePos Pos() const { return pos_; }

 private:
  TExceptionKind kind_;
  std::string param_;
  TSourcePos pos_;
  // Has to stay declared after kind_ and param_, because its initialiser reads both.
  std::string text_;
};

// A run stopped by a limit; deliberately not catchable by the script, which
// would otherwise be able to keep running past its budget.
class TScriptHalt : public std::exception {
 public:
  // The class shares only std::exception with TScriptException, so a handler for TScriptException
  // lets it pass, while one for std::exception would catch it.
  TScriptHalt(std::string text, TSourcePos pos) : text_(std::move(text)), pos_(pos) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& Text() const { return text_; }
  TSourcePos Pos() const { return pos_; }

 private:
  std::string text_;
  TSourcePos pos_;
};

}  // namespace zkv::pascal
