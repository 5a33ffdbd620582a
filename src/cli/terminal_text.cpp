/*
 * Rewrites control characters as visible escapes in one pass over the bytes. The three plain-text
 * functions share Escape and differ in which line characters they let through. JSON has its own
 * loop, because "\xHH" is not a valid JSON escape.
 */
#include "cli/terminal_text.h"

namespace zkv::cli {

namespace {

void AppendHex(std::string& out, unsigned char c) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0x0f];
}

std::string Escape(std::string_view text, bool keepLines) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (keepLines && (c == '\n' || c == '\t')) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      AppendHex(out, c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // U+0080..U+009F: terminals that read UTF-8 take some as controls (CSI).
      AppendHex(out, c);
      // Advancing `i` consumes the second byte, so c2 9b becomes "\xc2\x9b" and is not visited
      // again.
      AppendHex(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string EscapeControls(std::string_view text) { return Escape(text, false); }

std::string EscapeControlsKeepingLines(std::string_view text) { return Escape(text, true); }

std::string EscapeControlsKeepingLineEnds(std::string_view text) {
  // A CR that ends a line moves nothing on a terminal; any other could overwrite what a line shows.
  std::string out;
  // Only the CR directly before LF survives: in "a\r\r\n" the match starts at index 2, so the
  // first CR goes through Escape and comes out as "\r" in text.
  for (std::size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n")) {
    out += Escape(text.substr(0, end), true) + "\r\n";
    text.remove_prefix(end + 2);
  }
  return out + Escape(text, true);
}

std::string EscapeJsonControls(std::string_view json) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    auto c = static_cast<unsigned char>(json[i]);
    const bool c1 = c == 0xc2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(json[i + 1]) <= 0x9f;
    if (c != 0x7f && !c1) {
      out += static_cast<char>(c);
      continue;
    }
    if (c1) c = static_cast<unsigned char>(json[++i]);
    out += "\\u00";
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
  }
  return out;
}

}  // namespace zkv::cli
