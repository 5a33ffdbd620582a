/*
 * Builds the wording of script errors: small functions fill names, indexes or limits into fixed
 * sentences. Text and position are kept apart, and FormatCompileMessage and FormatRuntimeMessage
 * put the row and column in front of a finished text. ExceptionText differs in choosing a sentence
 * by exception kind when no message was supplied.
 */
#include "pascal/messages.h"

namespace zkv::pascal::msg {

// Row 3, column 7 and the text "';' expected" give "[Error] (3:7): ';' expected".
std::string FormatCompileMessage(TSourcePos pos, std::string_view text) {
  return "[Error] (" + std::to_string(pos.row) + ":" + std::to_string(pos.col) + "): " + std::string(text);
}

std::string FormatRuntimeMessage(TSourcePos pos, std::string_view text) {
  return "[Runtime error] (" + std::to_string(pos.row) + ":" + std::to_string(pos.col) + "): " +
         std::string(text);
}

std::string UnknownIdentifier(std::string_view name) {
  return "Unknown identifier '" + std::string(name) + "'";
}

std::string DuplicateIdentifier(std::string_view name) {
  return "Duplicate identifier '" + std::string(name) + "'";
}

std::string UnknownType(std::string_view name) { return "Unknown type '" + std::string(name) + "'"; }

// Adds no quotes round what, so a caller that wants a symbol quoted must pass them itself: "';'"
// gives "';' expected".
std::string Expected(std::string_view what) { return std::string(what) + " expected"; }

// The index is signed, so a negative one prints as it was used: -1 with length 3 gives "Array
// index out of bounds (-1). Length is 3."
std::string ArrayIndexOutOfBounds(std::int64_t index, std::int64_t length) {
  return "Array index out of bounds (" + std::to_string(index) + "). Length is " + std::to_string(length) + ".";
}

std::string StatementLimit(std::uint64_t limit) {
  return "Statement limit exceeded (" + std::to_string(limit) + ")";
}

std::string CallDepthLimit(std::uint64_t limit) {
  return "Call depth limit exceeded (" + std::to_string(limit) + ")";
}

std::string StringLengthLimit(std::uint64_t limit) {
  return "String length limit exceeded (" + std::to_string(limit) + ")";
}

std::string ArrayLengthLimit(std::uint64_t limit) {
  return "Array length limit exceeded (" + std::to_string(limit) + ")";
}

std::string MemoryLimit(std::uint64_t limit) {
  return "Memory limit exceeded (" + std::to_string(limit) + " bytes)";
}

std::string TimeLimit(std::int64_t milliseconds) {
  return "Time limit exceeded (" + std::to_string(milliseconds) + " ms)";
}

std::string CopyLimit(std::uint64_t limit) {
  return "String copy limit exceeded (" + std::to_string(limit) + " bytes)";
}

std::string InvalidFloat(std::string_view text) {
  std::string out = "'";
  out.append(text);
  out.append("' is not a valid floating point value");
  return out;
}

std::string ExceptionText(TExceptionKind kind, std::string_view param) {
  // A script that raises a kind with its own message means that message; the
  // standard text only stands in for a missing one.
  if (!param.empty()) return std::string(param);
  switch (kind) {
    case TExceptionKind::NoError: return "";
    case TExceptionKind::DivideByZero: return std::string(kDivideByZero);
    case TExceptionKind::OutOfRange: return std::string(kOutOfRange);
    case TExceptionKind::OutOfStringRange: return std::string(kOutOfStringRange);
    // param is empty by now, so these kinds, having no standard text here, yield an empty string.
    case TExceptionKind::ArrayIndexOutOfBounds:
    case TExceptionKind::ConvertError:
    case TExceptionKind::HostError:
    case TExceptionKind::CustomError: return std::string(param);
  }
  // Reached only by a kind value outside the cases above; the result is again empty.
  return std::string(param);
}

}  // namespace zkv::pascal::msg
