// TLoadBudget: what loading received configuration text may cost. The model
// of a file takes about 130 bytes per line besides the text, so a small
// package that inflates to millions of short lines would cost gigabytes
// though its inflated size is modest. The loader charges every text before
// it is split into lines, and the reader looks at the deadline as it goes,
// so a load ends in time with a clear reason instead of exhausting memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zkv {

class TLoadBudget {
 public:
  using TClock = std::chrono::steady_clock;
  // Model bytes per line besides its text: the node, its path and the line's index, rounded up.
  static constexpr std::size_t kLineCost = 136;
  // Several times the largest real configuration, a small part of a desktop's memory.
  static constexpr std::size_t kDefaultBytes = std::size_t{256} << 20;

  explicit TLoadBudget(std::size_t bytes = kDefaultBytes, std::optional<TClock::time_point> deadline = {})
      : left_(bytes), total_(bytes), deadline_(deadline) {}

  // Charges the model that `text` will become; false, and the budget
  // exhausted, when it does not fit in what is left.
  bool ChargeText(std::string_view text);
  // False, and the budget exhausted, once the deadline has passed.
  bool TimeLeft();
  bool Exhausted() const noexcept { return overSize_ || overTime_; }
  // Why it is exhausted; empty while it is not.
  std::string Reason() const;

 private:
  std::size_t left_;
  std::size_t total_;
  std::optional<TClock::time_point> deadline_;
  bool overSize_ = false;
  bool overTime_ = false;
};

}  // namespace zkv
