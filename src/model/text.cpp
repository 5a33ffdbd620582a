#include "model/text.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace zkv {

TText::TText(std::string_view s) {
  if (s.empty()) return;
  if (s.size() >= std::numeric_limits<std::uint32_t>::max() - 16) throw std::length_error("TText too long");
  void* mem = std::malloc(offsetof(Rep, data) + s.size() + 1);
  if (!mem) throw std::bad_alloc();
  rep_ = static_cast<Rep*>(mem);
  rep_->refs = 1;
  rep_->size = static_cast<std::uint32_t>(s.size());
  std::memcpy(rep_->data, s.data(), s.size());
  rep_->data[s.size()] = '\0';
}

TText TText::Static(const char* literal) {
  TText t(literal);
  if (t.rep_) t.rep_->refs = kImmortal;  // leaked on purpose: shared by every default
  return t;
}

const TText& DefaultCatType() {
  static const TText kVar = TText::Static("var");
  return kVar;
}

void TText::Release() noexcept {
  if (rep_ && rep_->refs != kImmortal && --rep_->refs == 0) std::free(rep_);
  rep_ = nullptr;
}

std::string TText::Concat(std::string_view a, std::string_view b) {
  std::string r;
  r.reserve(a.size() + b.size());
  r.append(a);
  r.append(b);
  return r;
}

}  // namespace zkv
