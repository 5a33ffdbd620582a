// Text from a device on the terminal. A device names itself and answers as
// it likes: a line break or tab in a field would forge output rows, and
// escape sequences, BEL, CR or NUL would act on the user's terminal. Every
// text output of zkv-cli that carries device-sent text goes through here.
#pragma once

#include <string>
#include <string_view>

namespace zkv::cli {

// `text` on one line: every control character (C0, DEL, and the C1 range in
// its UTF-8 form) written as an escape ("\n", "\t", "\r", "\xHH"); every
// other byte as it is.
std::string EscapeControls(std::string_view text);

// The same, except that line breaks and tabs stay: for multi-line output
// such as a device command's.
std::string EscapeControlsKeepingLines(std::string_view text);

// EscapeControlsKeepingLines, except that a CR ending a line stays too: a
// file's CRLF lines shown as they are, any other CR escaped.
std::string EscapeControlsKeepingLineEnds(std::string_view text);

// A JSON text with the controls a JSON writer leaves as they are (DEL and the
// C1 range) written as "\u007f", "\u0080"...: the same JSON, harmless on a
// terminal. The writer has already escaped the rest.
std::string EscapeJsonControls(std::string_view json);

}  // namespace zkv::cli
