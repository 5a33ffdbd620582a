/*
 * Builds, shares and frees the storage behind TText. Short texts live inside the object; longer
 * ones live in a counted Rep taken from the pool or, when too big for it, from malloc. A suffix
 * can share its source's Rep through an offset kept beside the pointer.
 */
#include "model/text.h"

#include "model/small_object_pool.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace zkv {

TText::TText(std::string_view s) { Assign(s, std::string_view(), std::string_view()); }

TText TText::Join(std::string_view a, char separator, std::string_view b) {
  TText t;
  t.Assign(a, std::string_view(&separator, 1), b);
  return t;
}

// Overwrites the representation without releasing an earlier one, so the object must hold no Rep
// on entry.
void TText::Assign(std::string_view a, std::string_view b, std::string_view c) {
  const std::size_t n = a.size() + b.size() + c.size();
  char* out;
  if (n <= kInlineCapacity) {
    // The length sits above a set low bit: 5 characters give 11.
    bytes_[0] = static_cast<unsigned char>((n << 1) | 1u);
    out = reinterpret_cast<char*>(bytes_ + 1);
    if (!a.empty()) std::memcpy(out, a.data(), a.size());
    if (!b.empty()) std::memcpy(out + a.size(), b.data(), b.size());
    if (!c.empty()) std::memcpy(out + a.size() + b.size(), c.data(), c.size());
    out[n] = '\0';
    return;
  }
  if (n >= std::numeric_limits<std::uint32_t>::max() - 16) throw std::length_error("TText too long");
  const std::size_t bytes = offsetof(Rep, data) + n + 1;
  void* mem = pool::Fits(bytes) ? pool::Allocate(bytes) : std::malloc(bytes);
  if (!mem) throw std::bad_alloc();
  if ((reinterpret_cast<std::uint64_t>(mem) & ~kPointerMask) != 0) std::abort();  // the suffix offset would clash
  Rep* rep = static_cast<Rep*>(mem);
  rep->refs = 1;
  rep->size = static_cast<std::uint32_t>(n);
  out = rep->data;
  if (!a.empty()) std::memcpy(out, a.data(), a.size());
  if (!b.empty()) std::memcpy(out + a.size(), b.data(), b.size());
  if (!c.empty()) std::memcpy(out + a.size() + b.size(), c.data(), c.size());
  out[n] = '\0';
  SetHeapRep(rep);
}

TText TText::Static(const char* literal) {
  TText t(literal);
  // Inline literals have no count to pin.
  if (!t.IsInline()) t.HeapRep()->refs = kImmortal;  // leaked on purpose: shared by every default
  return t;
}

TText TText::Suffix(const TText& whole, std::size_t offset) {
  const std::string_view all = whole.view();
  if (offset >= all.size()) return TText();
  const std::size_t size = all.size() - offset;
  // Suffixes short enough to be inline are copied, which avoids keeping a long Rep alive for a few
  // characters.
  if (whole.IsInline() || size <= kInlineCapacity) return TText(all.substr(offset));
  // Offsets count from the start of the Rep, so they add up: offset 4 into a suffix at 10 gives
  // 14.
  const std::size_t total = whole.SuffixOffset() + offset;
  if (total > kMaxSuffixOffset) return TText(all.substr(offset));
  TText t(whole);  // shares the Rep
  t.SetHeapRep(whole.HeapRep(), total);
  return t;
}

const TText& DefaultCatType() {
  static const TText kVar = TText::Static("var");
  return kVar;
}

void TText::Release() noexcept {
  if (!IsInline()) {
    Rep* r = HeapRep();
    if (r && r->refs != kImmortal && --r->refs == 0) {
      // Must repeat the size sum from Assign, with the Rep's full size and not a suffix's, so that
      // the block returns to the allocator it came from.
      if (pool::Fits(offsetof(Rep, data) + r->size + 1)) {
        pool::Free(r);
      } else {
        std::free(r);
      }
    }
  }
  Clear();
}

std::string TText::Concat(std::string_view a, std::string_view b) {
  std::string r;
  r.reserve(a.size() + b.size());
  r.append(a);
  r.append(b);
  return r;
}

}  // namespace zkv
