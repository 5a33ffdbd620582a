#include "protocol/instance_id.h"

#include <random>

namespace zkv::protocol {

namespace {

// A value from `low` to `high` inclusive, drawn as low + a value below the
// range's width.
int DrawInRange(const std::function<std::uint32_t()>& nextRandom, int low, int high) {
  const auto width = static_cast<std::uint32_t>(high - low + 1);
  return low + static_cast<int>(nextRandom() % width);
}

}  // namespace

std::string DrawInstanceId(const std::function<std::uint32_t()>& nextRandom) {
  const int r1 = DrawInRange(nextRandom, 21, 87);
  const int r2 = DrawInRange(nextRandom, 7, 10);
  const int r3 = DrawInRange(nextRandom, 0, 8);
  return std::to_string(r1 * r2 + r3);
}

std::string DrawInstanceId() {
  std::random_device source;
  return DrawInstanceId([&source] { return static_cast<std::uint32_t>(source()); });
}

}  // namespace zkv::protocol
