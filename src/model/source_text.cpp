/*
 * Keeps a file's original bytes and gives a view of their decoded text, split into lines only on
 * request. Text stored inside the bytes is addressed by an offset; other text gets its own copy.
 */
#include "model/source_text.h"

namespace zkv {

void TSourceText::Keep(std::string bytes, std::string_view text, TFileEncoding encoding) {
  encoding_ = encoding;
  decoded_.clear();
  textOffset_ = 0;
  // At most 3 leading bytes may differ, the length of a UTF-8 byte-order mark. The offset is taken
  // before bytes is moved from.
  if (std::string_view(bytes).ends_with(text) && bytes.size() - text.size() <= 3) {
    textOffset_ = bytes.size() - text.size();
  } else {
    decoded_ = std::string(text);
  }
  bytes_ = std::move(bytes);
  kept_ = true;
}

void TSourceText::Drop() noexcept {
  // Assigning new strings, unlike clear(), lets the old buffers go.
  bytes_ = std::string();
  decoded_ = std::string();
  textOffset_ = 0;
  encoding_ = TFileEncoding::Utf8;
  kept_ = false;
}

std::string_view TSourceText::Text() const noexcept {
  if (!decoded_.empty()) return decoded_;
  return std::string_view(bytes_).substr(textOffset_);
}

std::vector<TSourceText::Line> TSourceText::Lines() const {
  const std::string_view text = Text();
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::uint8_t endLength = 0;
    // "a" CR LF "b" gives {0, 1, 2} and {3, 1, 0}.
    if (end < text.size()) endLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    lines.push_back(Line{start, end - start, endLength});
    start = end + endLength;
  }
  return lines;
}

std::string_view TSourceText::LineEnd() const noexcept {
  const std::string_view text = Text();
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return at + 1 < text.size() && text[at + 1] == '\n' ? std::string_view("\r\n") : std::string_view("\r");
}

}  // namespace zkv
