#include "model/text_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zkv {

namespace {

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
  auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (static_cast<std::uint32_t>(a) << 8 | b) : (static_cast<std::uint32_t>(b) << 8 | a);
  };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    std::uint32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        const std::uint32_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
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

}  // namespace

std::string DecodeFileBytes(std::string bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    bytes.erase(0, 3);
    return bytes;
  }
  if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    return Utf16ToUtf8(std::string_view(bytes).substr(2), false);
  }
  if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    return Utf16ToUtf8(std::string_view(bytes).substr(2), true);
  }
  return bytes;
}

void TTextLines::push_back(std::string_view line) {
  const auto offset = static_cast<std::uint32_t>(buffer_.size());
  buffer_.append(line);
  spans_.push_back(Span{offset, static_cast<std::uint32_t>(line.size())});
}

void TTextLines::Set(std::size_t i, std::string_view line) {
  Span& span = spans_[i];
  if (line.size() <= span.size) {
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
  const std::string_view text = lines.buffer_;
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
    if (i == n) break;
    lines.spans_.push_back(Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)});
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

void TTextLines::AppendTerminatedByCrLf(std::string& out) const {
  out.reserve(out.size() + TerminatedByCrLfSize());
  for (const Span& span : spans_) {
    out.append(buffer_.data() + span.offset, span.size);
    out.append("\r\n", 2);
  }
}

std::string TTextLines::JoinedByCrLf() const {
  std::string out;
  out.reserve(buffer_.size() + 2 * spans_.size());
  for (std::size_t i = 0; i < size(); ++i) {
    if (i > 0) out.append("\r\n");
    out.append((*this)[i]);
  }
  return out;
}

}  // namespace zkv
