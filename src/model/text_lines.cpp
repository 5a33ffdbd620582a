/*
 * Turns the bytes of a file into UTF-8 text and back, and cuts text into lines held in one buffer.
 * Decoding looks for a byte-order mark and goes through UTF-16 conversion when the mark calls for
 * it; encoding puts the same mark in front again. The line table stores offsets into the buffer
 * rather than pointers, so it stays right when the buffer moves or grows. Replaced lines may leave
 * dead bytes behind, so output is built from the spans and never by copying the buffer whole.
 */
#include "model/text_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zkv {

namespace {

// Picks the shortest form by range, then fills six bits per continuation byte. U+20AC takes the
// three-byte branch: E2 82 AC. Callers pass no surrogates and nothing above U+10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(bytes.size());
  // Reads two bytes, so callers check that i + 1 is in range first.
  auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (static_cast<std::uint32_t>(a) << 8 | b) : (static_cast<std::uint32_t>(b) << 8 | a);
  };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    std::uint32_t u = unit(i);
    i += 2;
    // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        const std::uint32_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      // The unit after an unpaired high surrogate is not consumed: D83D 0041 becomes U+FFFD and
      // then "A".
      AppendUtf8(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);  // odd trailing byte
  return out;
}

// UTF-8 as UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(2 * text.size());
  auto unit = [&](std::uint32_t u) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot lead, such as
    // a stray continuation byte.
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    std::uint32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // The length is checked against the end first, so the loop never reads past a sequence cut off
    // by the end of the text.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      unit(0xFFFD);
      // Only one byte is skipped, so decoding can resume at the very next one. The three bytes ED
      // A0 80, an encoded surrogate, thus give three U+FFFD.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // The reverse of the pairing above: U+1F600 leaves 0xF600, whose top ten bits give D83D and
      // low ten bits DE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
    i += length;
  }
  return out;
}

}  // namespace

// The found encoding lets EncodeFileText write the text back in the same form. Without a mark the
// bytes are reported as Utf8, with no check that they are.
std::string DecodeFileBytes(std::string bytes, TFileEncoding* encoding) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  TFileEncoding found = TFileEncoding::Utf8;
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    found = TFileEncoding::Utf8Mark;
    bytes.erase(0, 3);
  } else if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    found = TFileEncoding::Utf16Le;
    bytes = Utf16ToUtf8(std::string_view(bytes).substr(2), false);
  } else if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    found = TFileEncoding::Utf16Be;
    bytes = Utf16ToUtf8(std::string_view(bytes).substr(2), true);
  }
  if (encoding != nullptr) *encoding = found;
  return bytes;
}

std::string EncodeFileText(std::string_view text, TFileEncoding encoding) {
  switch (encoding) {
    case TFileEncoding::Utf8:
      break;
    case TFileEncoding::Utf8Mark:
      return "\xEF\xBB\xBF" + std::string(text);
    case TFileEncoding::Utf16Le:
      return "\xFF\xFE" + Utf8ToUtf16(text, false);
    case TFileEncoding::Utf16Be:
      return "\xFE\xFF" + Utf8ToUtf16(text, true);
  }
  return std::string(text);
}

// The offset is the buffer's size before the append, which is where the new line will start.
void TTextLines::push_back(std::string_view line) {
  const auto offset = static_cast<std::uint32_t>(buffer_.size());
  buffer_.append(line);
  spans_.push_back(Span{offset, static_cast<std::uint32_t>(line.size())});
}

// A line that fits is overwritten in place; a longer one goes to the end of the buffer and its old
// bytes stay unused. Room is judged by the current size, so a line cut from 5 bytes to 2 moves
// when it is next set to 3.
void TTextLines::Set(std::size_t i, std::string_view line) {
  Span& span = spans_[i];
  if (line.size() <= span.size) {
    // memmove, because the new text may overlap the old in the buffer; an empty view may have a
    // null pointer, so it is not copied.
    if (!line.empty()) std::memmove(buffer_.data() + span.offset, line.data(), line.size());
    span.size = static_cast<std::uint32_t>(line.size());
    return;
  }
  const std::string copy(line);  // `line` may point into the buffer, which may move
  span.offset = static_cast<std::uint32_t>(buffer_.size());
  span.size = static_cast<std::uint32_t>(copy.size());
  buffer_.append(copy);
}

TTextLines TTextLines::Split(std::string_view text) { return Split(std::string(text)); }

TTextLines TTextLines::Split(std::string&& bytes) {
  TTextLines lines;
  lines.buffer_ = std::move(bytes);
  // Taken after the move, so that it views the bytes where they now live.
  const std::string_view text = lines.buffer_;
  // A guess of 24 bytes a line; a wrong guess only costs regrowth or spare room.
  lines.spans_.reserve(text.size() / 24 + 1);
  const std::size_t n = text.size();
  // The next LF and the next CR, each found by memchr and looked for again only
  // once passed: most texts have one kind of line end or CR LF pairs.
  auto next = [&](char c, std::size_t from) {
    const void* at = from < n ? std::memchr(text.data() + from, c, n - from) : nullptr;
    return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : n;
  };
  std::size_t nextLf = next('\n', 0);
  std::size_t nextCr = next('\r', 0);
  std::size_t start = 0;
  while (start < n) {
    const std::size_t i = std::min(nextLf, nextCr);
    // Both searches return n when nothing is left, so the rest is one unterminated line.
    if (i == n) break;
    lines.spans_.push_back(Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)});
    // CR LF counts as one line end. "a\r\nb\rc" gives spans at 0, 3 and 5, each one byte long.
    start = (i == nextCr && i + 1 < n && text[i + 1] == '\n') ? i + 2 : i + 1;
    if (nextLf < start) nextLf = next('\n', start);
    if (nextCr < start) nextCr = next('\r', start);
  }
  if (start < n) lines.spans_.push_back(Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(n - start)});
  return lines;
}

std::string TTextLines::TerminatedByCrLf() const {
  std::string out;
  AppendTerminatedByCrLf(out);
  return out;
}

std::size_t TTextLines::TerminatedByCrLfSize() const noexcept {
  // The buffer may hold more than the lines: the line ends of a split text, and
  // the old text of lines replaced by longer ones.
  std::size_t size = 2 * spans_.size();
  for (const Span& span : spans_) size += span.size;
  return size;
}

// Reserves the exact final length, so the loop does not reallocate.
void TTextLines::AppendTerminatedByCrLf(std::string& out) const {
  out.reserve(out.size() + TerminatedByCrLfSize());
  for (const Span& span : spans_) {
    out.append(buffer_.data() + span.offset, span.size);
    out.append("\r\n", 2);
  }
}

std::string TTextLines::JoinedByCrLf() const {
  std::string out;
  // An upper bound: the spans do not overlap, so their total never exceeds the buffer.
  out.reserve(buffer_.size() + 2 * spans_.size());
  for (std::size_t i = 0; i < size(); ++i) {
    if (i > 0) out.append("\r\n");
    out.append((*this)[i]);
  }
  return out;
}

}  // namespace zkv
