// TTextLines: the text lines of a file, and turning file bytes into them.
//
// All lines live in one buffer with a table of spans: a 100,000-line file
// costs its own size plus eight bytes a line, and reading or generating it
// makes no allocation per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

class TTextLines {
 public:
  std::size_t size() const noexcept { return spans_.size(); }
  bool empty() const noexcept { return spans_.empty(); }
  std::string_view operator[](std::size_t i) const noexcept {
    return std::string_view(buffer_.data() + spans_[i].offset, spans_[i].size);
  }
  std::string_view back() const noexcept { return (*this)[size() - 1]; }

  void push_back(std::string_view line);
  // Replaces line i. Views of other lines stay valid when the new text is not longer.
  void Set(std::size_t i, std::string_view line);
  void clear() noexcept {
    buffer_.clear();
    spans_.clear();
  }
  void reserve(std::size_t lines, std::size_t bytes) {
    spans_.reserve(lines);
    buffer_.reserve(bytes);
  }

  // Splits at CR LF, LF or CR. A final line ending does not start another line.
  static TTextLines Split(std::string_view text);
  // Same, taking over the bytes instead of copying them.
  static TTextLines Split(std::string&& text);
  // Every line followed by CR LF (the form files and records are written in).
  std::string TerminatedByCrLf() const;
  // The same, appended to `out`, and its length.
  void AppendTerminatedByCrLf(std::string& out) const;
  std::size_t TerminatedByCrLfSize() const noexcept;
  // Lines joined by CR LF, nothing after the last.
  std::string JoinedByCrLf() const;

  class const_iterator {
   public:
    const_iterator(const TTextLines* lines, std::size_t i) : lines_(lines), i_(i) {}
    std::string_view operator*() const { return (*lines_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const TTextLines* lines_;
    std::size_t i_;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  struct Span {
    std::uint32_t offset;
    std::uint32_t size;
  };
  std::string buffer_;
  std::vector<Span> spans_;
};

// How a file's bytes hold its text; the model's text is always UTF-8.
enum class TFileEncoding : std::uint8_t { Utf8, Utf8Mark, Utf16Le, Utf16Be };

// The one way file bytes become text: drops a UTF-8 byte-order mark, or
// converts UTF-16 LE/BE text that starts with one into UTF-8 (unpaired
// surrogates become U+FFFD). Other bytes pass unchanged. Sets `encoding`
// (when given) to what it found.
std::string DecodeFileBytes(std::string bytes, TFileEncoding* encoding = nullptr);
// And back: `text` as the bytes of a file in `encoding`, its mark first.
std::string EncodeFileText(std::string_view text, TFileEncoding encoding);

}  // namespace zkv
