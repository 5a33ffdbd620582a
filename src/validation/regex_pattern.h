// A Perl-style regular expression, compiled once and searched many times.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct pcre2_real_code_8;

namespace zkv {

// Byte-wise (no UTF mode): values may hold any bytes, invalid UTF-8 and NULs
// included, and \d means the ASCII digits only. The compiled pattern is
// read-only after construction, so one instance may be searched from several
// threads at once (each thread keeps its own match data).
class TRegexPattern {
 public:
  explicit TRegexPattern(std::string_view pattern);
  ~TRegexPattern();
  TRegexPattern(const TRegexPattern&) = delete;
  TRegexPattern& operator=(const TRegexPattern&) = delete;

  bool IsValid() const noexcept { return code_ != nullptr; }

  // Unanchored search for the first match. groups[0] receives the whole match
  // and groups[i] the i-th captured group; a group that took no part, or that
  // the pattern does not have, is left empty. False when there is no match.
  bool Search(std::string_view subject, std::span<std::string_view> groups) const;

 private:
  pcre2_real_code_8* code_ = nullptr;
  std::size_t pairs_ = 1;  // whole match plus captured groups
};

}  // namespace zkv
