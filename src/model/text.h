// TText: the byte-string type of the configuration model.
//
// A loaded file holds many small texts (names, values, paths) and the same text
// is often held by several owners (a node's Path and its PathList entry, Value
// and RawValue, RuleName and Name). TText is one pointer wide and shares its
// bytes between copies, which keeps a loaded tree within a small multiple of
// the file size. Texts are immutable; assignment replaces the shared bytes.
//
// The reference count is not atomic: like the rest of the model, a TText and
// its copies are used from one thread at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

namespace zkv {

class TText {
 public:
  TText() noexcept { Clear(); }
  TText(std::string_view s);  // NOLINT(google-explicit-constructor): texts mix freely with strings
  TText(const std::string& s) : TText(std::string_view(s)) {}  // NOLINT
  TText(const char* s) : TText(std::string_view(s)) {}         // NOLINT
  TText(const TText& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    Retain();
  }
  TText(TText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.Clear();
  }
  ~TText() { Release(); }

  TText& operator=(const TText& other) noexcept {
    if (this != &other) {
      other.Retain();
      Release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
    return *this;
  }
  TText& operator=(TText&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.Clear();
    }
    return *this;
  }
  TText& operator=(std::string_view s) { return *this = TText(s); }
  TText& operator=(const std::string& s) { return *this = TText(std::string_view(s)); }
  TText& operator=(const char* s) { return *this = TText(std::string_view(s)); }

  // a + separator + b, built in one allocation (paths: parent + ':' + name).
  static TText Join(std::string_view a, char separator, std::string_view b);
  // A text that is never freed; keep the result in a static (see DefaultCatType).
  static TText Static(const char* literal);
  // whole.view().substr(offset), sharing whole's bytes when they are on the heap
  // (a node's Name is the tail of its Path).
  static TText Suffix(const TText& whole, std::size_t offset);

  std::string_view view() const noexcept {
    if (IsInline()) return std::string_view(InlineData(), InlineSize());
    const Rep* r = HeapRep();
    if (!r) return std::string_view();
    const std::size_t offset = SuffixOffset();
    return std::string_view(r->data + offset, r->size - offset);
  }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  // NUL-terminated bytes; valid while this text is neither changed nor destroyed.
  const char* c_str() const noexcept {
    if (IsInline()) return InlineData();
    const Rep* r = HeapRep();
    return r ? r->data + SuffixOffset() : "";
  }
  const char* data() const noexcept { return c_str(); }
  std::size_t size() const noexcept { return view().size(); }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  char operator[](std::size_t i) const noexcept { return view()[i]; }
  char front() const noexcept { return view().front(); }
  char back() const noexcept { return view().back(); }

  std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  bool contains(std::string_view s) const noexcept { return view().find(s) != std::string_view::npos; }
  bool contains(char c) const noexcept { return view().find(c) != std::string_view::npos; }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }

  friend bool operator==(const TText& a, const TText& b) noexcept {
    return std::memcmp(a.bytes_, b.bytes_, sizeof a.bytes_) == 0 || a.view() == b.view();
  }
  friend bool operator==(const TText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const TText& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const TText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
  friend auto operator<=>(const TText& a, const TText& b) noexcept { return a.view() <=> b.view(); }

  friend std::string operator+(const TText& a, std::string_view b) { return Concat(a.view(), b); }
  friend std::string operator+(std::string_view a, const TText& b) { return Concat(a, b.view()); }
  friend std::string operator+(const TText& a, const TText& b) { return Concat(a.view(), b.view()); }
  friend std::string operator+(const TText& a, const char* b) { return Concat(a.view(), b); }
  friend std::string operator+(const char* a, const TText& b) { return Concat(a, b.view()); }
  friend std::string operator+(const TText& a, const std::string& b) { return Concat(a.view(), b); }
  friend std::string operator+(const std::string& a, const TText& b) { return Concat(a, b.view()); }
  friend std::string operator+(const TText& a, char b) { return Concat(a.view(), std::string_view(&b, 1)); }

 private:
  // Short texts (names such as "ip", "mtu", "eth0", values such as "1500")
  // live in the eight bytes themselves: byte 0 holds (size << 1) | 1, then the
  // bytes and a terminating NUL. Longer texts point to a shared heap Rep, whose
  // address is even, so byte 0 tells the two apart. A heap text may show only a
  // tail of its Rep: the offset of that tail sits in the pointer's top 16 bits,
  // which user-space addresses on the 64-bit targets we build for leave zero.
  struct Rep {
    std::uint32_t refs;  // kImmortal for static texts
    std::uint32_t size;
    char data[1];
  };
  static constexpr std::uint32_t kImmortal = 0xFFFFFFFFu;
  static constexpr std::size_t kInlineCapacity = 6;
  static constexpr unsigned kOffsetShift = 48;
  static constexpr std::uint64_t kPointerMask = (std::uint64_t{1} << kOffsetShift) - 1;
  static constexpr std::size_t kMaxSuffixOffset = 0xFFFF;
  static_assert(sizeof(void*) == 8, "TText keeps a suffix offset in the pointer's top bits");
  static_assert(std::endian::native == std::endian::little, "TText keeps its tag in the pointer's low byte");

  bool IsInline() const noexcept { return (bytes_[0] & 1u) != 0; }
  std::size_t InlineSize() const noexcept { return bytes_[0] >> 1; }
  const char* InlineData() const noexcept { return reinterpret_cast<const char*>(bytes_ + 1); }
  std::uint64_t Word() const noexcept {
    std::uint64_t w;
    std::memcpy(&w, bytes_, sizeof w);
    return w;
  }
  Rep* HeapRep() const noexcept { return reinterpret_cast<Rep*>(Word() & kPointerMask); }
  std::size_t SuffixOffset() const noexcept { return static_cast<std::size_t>(Word() >> kOffsetShift); }
  void SetHeapRep(Rep* r, std::size_t offset = 0) noexcept {
    const std::uint64_t w = reinterpret_cast<std::uint64_t>(r) | (std::uint64_t{offset} << kOffsetShift);
    std::memcpy(bytes_, &w, sizeof w);
  }
  void Clear() noexcept {
    bytes_[0] = 1;  // the empty inline text
    bytes_[1] = 0;
  }
  void Retain() const noexcept {
    if (IsInline()) return;
    Rep* r = HeapRep();
    if (r && r->refs != kImmortal) ++r->refs;
  }
  void Release() noexcept;
  void Assign(std::string_view a, std::string_view b, std::string_view c);
  static std::string Concat(std::string_view a, std::string_view b);

  alignas(8) unsigned char bytes_[8];
};

// "var": the type of every value without a rule, shared by all nodes.
const TText& DefaultCatType();

struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace zkv
