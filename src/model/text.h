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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zkv {

class TText {
 public:
  TText() noexcept = default;
  TText(std::string_view s);  // NOLINT(google-explicit-constructor): texts mix freely with strings
  TText(const std::string& s) : TText(std::string_view(s)) {}  // NOLINT
  TText(const char* s) : TText(std::string_view(s)) {}         // NOLINT
  TText(const TText& other) noexcept : rep_(other.rep_) { Retain(); }
  TText(TText&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  ~TText() { Release(); }

  TText& operator=(const TText& other) noexcept {
    if (rep_ != other.rep_) {
      other.Retain();
      Release();
      rep_ = other.rep_;
    }
    return *this;
  }
  TText& operator=(TText&& other) noexcept {
    if (this != &other) {
      Release();
      rep_ = other.rep_;
      other.rep_ = nullptr;
    }
    return *this;
  }
  TText& operator=(std::string_view s) { return *this = TText(s); }
  TText& operator=(const std::string& s) { return *this = TText(std::string_view(s)); }
  TText& operator=(const char* s) { return *this = TText(std::string_view(s)); }

  // A text that is never freed; keep the result in a static (see DefaultCatType).
  static TText Static(const char* literal);

  std::string_view view() const noexcept {
    return rep_ ? std::string_view(rep_->data, rep_->size) : std::string_view();
  }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  const char* c_str() const noexcept { return rep_ ? rep_->data : ""; }
  const char* data() const noexcept { return c_str(); }
  std::size_t size() const noexcept { return rep_ ? rep_->size : 0; }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  char operator[](std::size_t i) const noexcept { return rep_->data[i]; }
  char front() const noexcept { return rep_->data[0]; }
  char back() const noexcept { return rep_->data[rep_->size - 1]; }

  std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  bool contains(std::string_view s) const noexcept { return view().find(s) != std::string_view::npos; }
  bool contains(char c) const noexcept { return view().find(c) != std::string_view::npos; }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }

  // True when both texts share the same bytes (a cheap identity test).
  bool SameBytes(const TText& other) const noexcept { return rep_ == other.rep_; }

  friend bool operator==(const TText& a, const TText& b) noexcept {
    return a.rep_ == b.rep_ || a.view() == b.view();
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
  struct Rep {
    std::uint32_t refs;  // kImmortal for static texts
    std::uint32_t size;
    char data[1];
  };
  static constexpr std::uint32_t kImmortal = 0xFFFFFFFFu;

  void Retain() const noexcept {
    if (rep_ && rep_->refs != kImmortal) ++rep_->refs;
  }
  void Release() noexcept;
  static std::string Concat(std::string_view a, std::string_view b);

  Rep* rep_ = nullptr;
};

// "var": the type of every value without a rule, shared by all nodes.
const TText& DefaultCatType();

struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace zkv
