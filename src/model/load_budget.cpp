/*
 * Charges each text its size plus a fixed cost per line; the first refusal or a passed deadline
 * sets a flag that is not cleared here, so later charges fail too.
 */
#include "model/load_budget.h"

#include <algorithm>

namespace zkv {

bool TLoadBudget::ChargeText(std::string_view text) {
  if (Exhausted()) return false;
  // The last line counts without a newline: "a\nb" costs 2 * 136 + 3 = 275.
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  // Compared by division first: a forged length must not overflow the product.
  if (lines > left_ / kLineCost || text.size() > left_ - lines * kLineCost) {
    overSize_ = true;
    return false;
  }
  left_ -= lines * kLineCost + text.size();
  return true;
}

bool TLoadBudget::TimeLeft() {
  if (!overTime_ && deadline_ && TClock::now() >= *deadline_) overTime_ = true;
  return !overTime_;
}

std::string TLoadBudget::Reason() const {
  if (overSize_) {
    return "The configuration is too large to load: its files would take more than " +
           std::to_string(total_ >> 20) + " MiB once loaded";
  }
  if (overTime_) return "Loading the configuration took longer than the time allowed";
  return {};
}

}  // namespace zkv
