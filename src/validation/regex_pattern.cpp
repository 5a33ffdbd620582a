#include "validation/regex_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>

namespace zkv {

namespace {

struct TMatchDataDeleter {
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};

// One match block per thread, grown to the largest pattern searched on it, so
// a search allocates nothing once the thread has warmed up.
pcre2_match_data* ThreadMatchData(std::size_t pairs) {
  thread_local std::unique_ptr<pcre2_match_data, TMatchDataDeleter> data;
  thread_local std::size_t capacity = 0;
  if (!data || capacity < pairs) {
    data.reset(pcre2_match_data_create(static_cast<uint32_t>(pairs), nullptr));
    capacity = data ? pairs : 0;
  }
  return data.get();
}

}  // namespace

TRegexPattern::TRegexPattern(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error, &errorOffset,
                        nullptr);
  if (code_ == nullptr) return;
  // Without JIT support the interpreter runs the same pattern, only slower.
  pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
  uint32_t captures = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
  pairs_ = static_cast<std::size_t>(captures) + 1;
}

TRegexPattern::~TRegexPattern() { pcre2_code_free(code_); }

bool TRegexPattern::Search(std::string_view subject, std::span<std::string_view> groups) const {
  std::fill(groups.begin(), groups.end(), std::string_view());
  if (code_ == nullptr) return false;
  pcre2_match_data* data = ThreadMatchData(pairs_);
  if (data == nullptr) return false;
  // An empty view may carry no pointer; the library wants one.
  const char* bytes = subject.data() != nullptr ? subject.data() : "";
  const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(bytes), subject.size(), 0, 0, data, nullptr);
  if (rc <= 0) return false;  // no match, a limit hit, or (never here) too few pairs
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  const std::size_t filled = std::min(groups.size(), static_cast<std::size_t>(rc));
  for (std::size_t i = 0; i < filled; ++i) {
    const PCRE2_SIZE start = ovector[2 * i];
    const PCRE2_SIZE end = ovector[2 * i + 1];
    if (start != PCRE2_UNSET && end >= start) groups[i] = std::string_view(bytes + start, end - start);
  }
  return true;
}

}  // namespace zkv
