// TSourceText: the bytes a file was read from, kept beside its model so that
// saving writes back untouched what nobody changed: line ends, markers,
// spacing, quoting, comments, flow collections and a byte-order mark.
//
// One copy of the file, no allocation per line: a node remembers only the
// number of the line it was read from, and a save that has edits to write
// splits these bytes into lines on demand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_lines.h"

namespace zkv {

class TSourceText {
 public:
  struct Line {
    std::size_t offset;
    std::size_t length;      // without the line end
    std::uint8_t endLength;  // 0 (the last line without one), 1 (LF or CR) or 2 (CR LF)
  };

  // `bytes` as read; `text` the decoded text the model's lines were split from
  // (the same bytes, without a UTF-8 byte-order mark, or UTF-16 made UTF-8),
  // and `encoding` how the bytes held it.
  void Keep(std::string bytes, std::string_view text, TFileEncoding encoding);
  void Drop() noexcept;
  bool Kept() const noexcept { return kept_; }

  const std::string& Bytes() const noexcept { return bytes_; }
  std::string_view Text() const noexcept;
  // `text` (an edited text, UTF-8) as bytes in the encoding, and with the mark, the file was read in.
  std::string Encoded(std::string_view text) const { return EncodeFileText(text, encoding_); }
  // The text's lines, split as TTextLines splits (at CR LF, LF or CR).
  std::vector<Line> Lines() const;
  // The line end of the first line that has one; CR LF for a text without any.
  std::string_view LineEnd() const noexcept;

 private:
  std::string bytes_;
  std::string decoded_;        // only when the text is not a part of bytes_ (UTF-16 files)
  std::size_t textOffset_ = 0;  // 3 after a UTF-8 byte-order mark
  TFileEncoding encoding_ = TFileEncoding::Utf8;
  bool kept_ = false;
};

}  // namespace zkv
